import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The header of a list section: title, optional subtitle and actions at the end.
RowLayout {
    id: header
    property string title
    property string subtitle
    property alias actions: actionRow.data
    property real leftPadding: Theme.mAp(16)
    property real topPadding: Theme.mAp(24)
    property real rightPadding: Theme.mAp(8)
    property real bottomPadding: Theme.mAp(8)
    spacing: 36

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: header.leftPadding
        Layout.topMargin: header.topPadding
        Layout.bottomMargin: header.bottomPadding
        spacing: 0
        Label {
            objectName: "listHeaderTitle"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.labelLarge.family
            font.pixelSize: Theme.labelLarge.pixelSize
            font.weight: 600
            color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 0.8)
        }
        Label {
            Layout.fillWidth: true
            visible: header.subtitle !== ""
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall
            color: Scheme.outline
        }
    }
    ActionRow {
        id: actionRow
        Layout.alignment: Qt.AlignBottom
        Layout.rightMargin: Math.max(0, header.rightPadding - 8)
        Layout.bottomMargin: header.bottomPadding
    }
}
