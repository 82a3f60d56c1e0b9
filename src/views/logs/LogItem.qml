import QtQuick
import Vantrel.Widgets

// One log entry: its text in the level's colour (selectable, to copy), then
// the level as a chip that adds it as a keyword, and the time.
Item {
    id: item
    required property string payload
    required property string level
    required property string dateTime
    required property string colorRole
    signal keyword(string name)

    implicitHeight: column.implicitHeight + 8

    Column {
        id: column
        x: 16
        y: 4
        width: item.width - 32
        // Drawn as plain text; the selectable copy is made only while the
        // pointer is over it (or text in it is selected): a TextEdit costs
        // several Texts, and a row is made for every entry that scrolls in.
        Item {
            id: payloadBox
            width: parent.width
            height: plainPayload.implicitHeight
            readonly property color textColor: item.colorRole !== "" ? Scheme[item.colorRole] : Scheme.onSurface
            // Read by the loaded copy, where `item` names the loader's own item.
            readonly property string text: item.payload

            Text {
                id: plainPayload
                objectName: "logPayload"
                width: parent.width
                visible: !selectable.item
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: item.payload
                font: Theme.bodyLarge
                color: payloadBox.textColor
            }
            HoverHandler { id: pointer }
            Loader {
                id: selectable
                anchors.fill: parent
                active: pointer.hovered || (selectable.item !== null && selectable.item.selectedText !== "")
                sourceComponent: TextEdit {
                    objectName: "logPayload"
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: false
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: payloadBox.text
                    font: Theme.bodyLarge
                    color: payloadBox.textColor
                    selectionColor: Scheme.primaryContainer
                    selectedTextColor: Scheme.onPrimaryContainer
                }
            }
        }
        Item { width: 1; height: 16 }
        Item {
            width: parent.width
            height: chip.implicitHeight
            CommonChip {
                id: chip
                objectName: "levelChip"
                label: item.level
                onPressed: item.keyword(item.level)
            }
            // A plain Text: a row is made for every entry that scrolls in, and a
            // control's style lookups cost more than the text.
            Text {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: item.dateTime
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)
            }
        }
    }
}
