import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A selectable row: its title in a filled card, a round check box at the
// end. A tap on the card is `pressed`; the check box asks for the other
// selection through `selected` (the owner keeps `isSelected`).
Item {
    id: row
    property bool isSelected: false
    property string title
    signal selected(bool value)
    signal pressed()

    implicitWidth: card.implicitWidth + 2 * 16
    implicitHeight: card.implicitHeight + 2 * 4

    CommonCard {
        id: card
        objectName: "selectedRowCard"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 4; bottomMargin: 4 }
        type: "filled"
        radius: 18
        isSelected: row.isSelected
        implicitHeight: Math.max(Theme.lineHeight("bodyMedium") + 32, label.implicitHeight + 2 * 12)
        onPressed: row.pressed()

        Label {
            id: label
            anchors { left: parent.left; right: check.left; leftMargin: 16; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: card.foreground
        }
        Item {
            id: check
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            width: 24
            height: 24
            CommonCheckBox {
                objectName: "selectedRowCheck"
                anchors.centerIn: parent
                checked: row.isSelected
                onToggled: row.selected(!row.isSelected)
            }
        }
    }
}
