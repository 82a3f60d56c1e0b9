import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The proxy the current group carries traffic through; a tap opens the proxies page.
CommonCard {
    id: card
    objectName: "currentRoute"
    readonly property alias model: route
    implicitHeight: row.implicitHeight + 28
    onPressed: route.open()

    CurrentRouteModel { id: route }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        MaterialIcon { name: "lan"; color: Scheme.primary }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: L10n.texts.mwCurrentRoute
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            EmojiText {
                objectName: "routeName"
                Layout.fillWidth: true
                plainText: route.routeName
                font: Theme.titleSmall
                color: Scheme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        MaterialIcon { name: "chevron_right"; color: Scheme.onSurfaceVariant }
    }
}
