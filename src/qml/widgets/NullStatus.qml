import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// What an empty list shows: an illustration above a short text, a little
// above the middle of the free space (a quarter of the half-height).
Item {
    id: status
    property string label
    property Component illustration: DataEmptyIllustration {}

    Column {
        width: Math.min(implicitWidth, parent.width)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (parent.height - height) / 2 * 0.75)
        spacing: 16
        Loader {
            objectName: "nullStatusIllustration"
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: status.illustration
        }
        Label {
            objectName: "nullStatusLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, status.width - 32)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: status.label
            textFormat: Text.PlainText
            font.family: Theme.titleMedium.family
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)
        }
    }
}
