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

    Label {
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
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
