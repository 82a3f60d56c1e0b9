import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// One total: an icon, the value on one line that shrinks to fit, and a label.
Rectangle {
    id: card
    property string icon
    property color accent
    property string value
    property string caption

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Qt.rgba(accent.r, accent.g, accent.b, Scheme.dark ? 0.16 : 0.10)

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
        spacing: 6
        MaterialIcon { name: card.icon; color: card.accent; size: 22 }
        Label {
            objectName: "statValue"
            Layout.fillWidth: true
            text: card.value
            textFormat: Text.PlainText
            font.family: Theme.titleLarge.family
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            maximumLineCount: 1
        }
        Label {
            Layout.fillWidth: true
            text: card.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
    }
}
