import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// What an empty list shows: an illustration above a short text, a little
// above the middle of the free space.
Item {
    id: status
    property string label
    property Component illustration: DataEmptyIllustration {}

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: (parent.height - height) / 2 * 0.75
        spacing: 16
        Loader { anchors.horizontalCenter: parent.horizontalCenter; sourceComponent: status.illustration }
        Label {
            objectName: "nullStatusLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: status.label
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.8)
        }
    }
}
