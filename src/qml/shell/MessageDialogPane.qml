import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell
import Vantrel.Widgets

// A message dialog of the dialog host: the title, the text, Cancel where the
// dialog may be cancelled, and Confirm. The text can be selected, and scrolls
// in a box at most 200 high that shrinks further where the window is short,
// so the buttons stay in view however long the text is.
Pane {
    id: messagePane
    objectName: "messageDialog"
    // The dialog's entry in the shell's list: its id, title, text, whether it
    // may be cancelled, and the texts of its buttons.
    required property var dialog
    // The height the whole dialog may take.
    property real maxHeight: Infinity
    Material.elevation: 6
    background: Rectangle { radius: 28; color: messagePane.Material.dialogColor }
    padding: 24

    readonly property real textRoom: Math.max(0, maxHeight - topPadding - bottomPadding - title.height
                                                - buttons.height - 2 * column.spacing)

    Column {
        id: column
        width: parent.width
        spacing: 16
        Label {
            id: title
            width: parent.width
            text: messagePane.dialog.title
            textFormat: Text.PlainText
            objectName: "dialogTitle"
            font: Theme.titleLarge
            color: Scheme.onSurface
            wrapMode: Text.Wrap
        }
        Flickable {
            id: scroll
            objectName: "dialogTextScroll"
            width: parent.width
            height: Math.min(body.implicitHeight, 200, messagePane.textRoom)
            contentWidth: width
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // In the pane's right padding, beside the text rather than over it.
            ScrollBar.vertical: ScrollBar {
                objectName: "dialogTextBar"
                parent: messagePane
                x: messagePane.width - messagePane.rightPadding + (messagePane.rightPadding - width) / 2
                y: messagePane.topPadding + scroll.y
                height: scroll.height
                // Only while the text is longer than its box: a bar left over
                // from a moment when the box was shorter (while the dialog
                // opens) would stand beside text that fits.
                visible: scroll.contentHeight > scroll.height
                policy: ScrollBar.AlwaysOn
            }
            TextArea {
                id: body
                objectName: "dialogText"
                width: scroll.width
                text: messagePane.dialog.text
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                padding: 0
                background: null
            }
        }
        Row {
            id: buttons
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
