import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Overwrite

// The error-coloured info icon beside an invalid entry; a press shows its
// message in the app's message dialog.
ToolButton {
    id: button
    objectName: "infoMessageButton"
    property string message
    property real iconSize: 20
    implicitWidth: Theme.ap(iconSize) + 12
    implicitHeight: Theme.ap(iconSize) + 12
    padding: 0
    contentItem: MaterialIcon {
        name: "info"
        size: Theme.ap(button.iconSize)
        color: Scheme.error
    }
    onClicked: OverwriteMessages.show(button.message)
}
