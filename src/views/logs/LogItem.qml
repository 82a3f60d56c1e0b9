import QtQuick
import QtQuick.Controls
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
        TextEdit {
            objectName: "logPayload"
            width: parent.width
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: item.payload
            font: Theme.bodyLarge
            color: item.colorRole !== "" ? Scheme[item.colorRole] : Scheme.onSurface
            selectionColor: Scheme.primaryContainer
            selectedTextColor: Scheme.onPrimaryContainer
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
            Label {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: item.dateTime
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)
            }
        }
    }
}
