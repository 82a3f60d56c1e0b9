import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// A subscription's usage: a bar of the share used, then "used / total ·
// expiry". Nothing without a quota.
Column {
    id: view
    // `{ upload, download, total, expire }` in bytes and seconds since the epoch, or null.
    property var subscriptionInfo: null

    SubscriptionUsage {
        id: usage
        upload: view.subscriptionInfo ? view.subscriptionInfo.upload : 0
        download: view.subscriptionInfo ? view.subscriptionInfo.download : 0
        total: view.subscriptionInfo ? view.subscriptionInfo.total : 0
        expire: view.subscriptionInfo ? view.subscriptionInfo.expire : 0
        noExpiryText: L10n.texts.infiniteTime
    }

    visible: usage.shown
    spacing: 0

    Rectangle {
        objectName: "usageBar"
        width: view.width
        height: 6
        radius: 3
        color: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 38 / 255)
        Rectangle {
            width: parent.width * usage.progress
            height: parent.height
            radius: 3
            color: Scheme.primary
        }
    }
    Item { width: 1; height: 8 }
    Label {
        objectName: "usageText"
        width: view.width
        text: usage.text
        textFormat: Text.PlainText
        // Large text wraps once rather than cutting the expiry date off.
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font: Theme.labelMedium
        color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 204 / 255)
    }
    Item { width: 1; height: 4 }
}
