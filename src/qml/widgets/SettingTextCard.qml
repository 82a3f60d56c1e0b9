import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A selectable setting tile holding only its text, in a plain card.
CommonCard {
    id: card
    property string text
    type: "plain"
    implicitWidth: label.implicitWidth + 2 * 12
    implicitHeight: label.implicitHeight + 2 * 12

    Label {
        id: label
        objectName: "tileLabel"
        anchors.centerIn: parent
        text: card.text
        textFormat: Text.PlainText
        font: Theme.bodyMedium
        color: card.foreground
    }
}
