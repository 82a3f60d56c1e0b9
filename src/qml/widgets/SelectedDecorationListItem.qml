import QtQuick
import Vantrel.Widgets

// A card-style row with a round check box: a tap selects while selecting,
// else presses.
DecorationListItem {
    id: row
    property bool isEditing: false
    rightPadding: 0
    signal selected()
    signal rowPressed()

    onPressed: isEditing ? row.selected() : row.rowPressed()
    trailing: Item {
        implicitWidth: 56
        implicitHeight: 40
        CommonCheckBox {
            objectName: "rowCheckBox"
            anchors.centerIn: parent
            checked: row.isSelected
            onToggled: row.selected()
        }
    }
}
