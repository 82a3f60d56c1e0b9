import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell

// A message dialog of the dialog host: the title, the text, Cancel where the
// dialog may be cancelled, and Confirm.
Pane {
    id: messagePane
    objectName: "messageDialog"
    // The dialog's entry in the shell's list: its id, title, text, whether it
    // may be cancelled, and the texts of its buttons.
    required property var dialog
    Material.elevation: 6
    background: Rectangle { radius: 28; color: messagePane.Material.dialogColor }
    padding: 24
    Column {
        width: parent.width
        spacing: 16
        Label {
            width: parent.width
            text: messagePane.dialog.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "dialogText"
            width: parent.width
            text: messagePane.dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                objectName: "dialogCancel"
                visible: messagePane.dialog.cancelable
                flat: true
                text: messagePane.dialog.cancelText
                onClicked: Shell.closeDialog(messagePane.dialog.id, false)
            }
            Button {
                objectName: "dialogConfirm"
                flat: true
                text: messagePane.dialog.confirmText
                onClicked: Shell.closeDialog(messagePane.dialog.id, true)
            }
        }
    }
}
