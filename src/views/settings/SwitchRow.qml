import QtQuick
import Vantrel.Widgets

// A settings row with a trailing switch; a tap on the row flips it too.
ListItem {
    id: row
    property bool value: false
    signal toggledTo(bool value)
    width: parent ? parent.width : implicitWidth
    delegate: SwitchDelegate {
        value: row.value
        onChanged: value => row.toggledTo(value)
    }
}
