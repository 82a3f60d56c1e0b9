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
    property real leftPadding: 16
    property real topPadding: 24
    property real rightPadding: 8
    property real bottomPadding: 8
    spacing: 36

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: header.leftPadding
        Layout.topMargin: header.topPadding
        Layout.bottomMargin: header.bottomPadding
        spacing: 0
        Label {
            text: header.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: 600
            color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 0.8)
        }
        Label {
            visible: header.subtitle !== ""
            text: header.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Scheme.outline
        }
    }
    ActionRow { id: actionRow; Layout.rightMargin: header.rightPadding - 8 }
}
