import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The error-coloured info icon beside an invalid entry; a press shows its message.
ToolButton {
    id: button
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
    onClicked: messageDialog.createObject(button, { text: button.message, destroyOnClose: true }).open()
    Component {
        id: messageDialog
        MessageDialog {}
    }
}
