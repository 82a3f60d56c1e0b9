import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A small text on a lightly filled ground with curved corners.
Rectangle {
    id: chip
    property string text
    property color textColor: Scheme.onSurfaceVariant
    property color fill: Scheme.surfaceContainerHighest
    property bool strong: false
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    radius: 8
    color: chip.fill

    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.labelMedium.pixelSize
        font.weight: chip.strong ? Font.DemiBold : Font.Normal
        color: chip.textColor
    }
}
