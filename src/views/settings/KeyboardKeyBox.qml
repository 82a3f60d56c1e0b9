import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// One physical key's label on a filled card.
Rectangle {
    property string label
    implicitWidth: Math.max(44, text.implicitWidth + 24)
    implicitHeight: 44
    radius: 8
    color: Scheme.secondaryContainer
    Label {
        id: text
        anchors.centerIn: parent
        text: parent.label
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: Scheme.onSecondaryContainer
    }
}
