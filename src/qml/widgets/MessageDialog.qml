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
    signal answered(bool confirmed)

    title: L10n.texts.tip
    onRejected: dialog.answered(false)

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
            onClicked: { dialog.answered(true); dialog.close() }
        },
        Button {
            objectName: "cancelButton"
            flat: true
            text: dialog.cancelText
            onClicked: { dialog.answered(false); dialog.close() }
        }
    ]
}
