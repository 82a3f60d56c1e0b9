import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// A question with Cancel and Confirm; dismissing it counts as Cancel.
CommonDialog {
    id: dialog
    property string text
    property string cancelText: L10n.texts.cancel
    property string confirmText: L10n.texts.confirm

    title: L10n.texts.tip
    dismissedAnswer: false

    // Selectable, so a message can be copied.
    TextArea {
        objectName: "messageText"
        width: parent.width
        text: dialog.text
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
        padding: 0
        background: null
        color: Scheme.onSurfaceVariant
    }
    actions: [
        Button {
            objectName: "confirmButton"
            flat: true
            text: dialog.confirmText
            onClicked: dialog.finish(true)
        },
        Button {
            objectName: "cancelButton"
            flat: true
            text: dialog.cancelText
            onClicked: dialog.finish(false)
        }
    ]
}
