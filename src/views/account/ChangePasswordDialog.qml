import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// Asks for the current password and the new one twice; every opening starts
// empty. A refused new password keeps the dialog open, with what was typed
// and the error under its field; the page sends the rest.
CommonDialog {
    id: dialog
    title: L10n.texts.mwChangePassword
    dismissedAnswer: false

    // (new password, confirmation) => { newPassword, confirmation }: the error
    // text of each field, empty when it is fine.
    property var check: null
    property string newPasswordError: ""
    property string confirmationError: ""

    signal submitted(string current, string next, string confirmation)

    function submit() {
        const errors = check ? check(next.text, confirmation.text) : ({})
        newPasswordError = errors.newPassword || ""
        confirmationError = errors.confirmation || ""
        if (newPasswordError !== "") {
            next.forceActiveFocus()
            return
        }
        if (confirmationError !== "") {
            confirmation.forceActiveFocus()
            return
        }
        dialog.submitted(current.text, next.text, confirmation.text)
        dialog.finish(true)
    }

    component PasswordField: TextField {
        width: parent ? parent.width : 0
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    }
    component FieldError: Label {
        width: parent ? parent.width : 0
        visible: text !== ""
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: Theme.bodySmall
        color: Scheme.error
    }

    Column {
        width: parent.width
        spacing: 8
        PasswordField {
            id: current
            objectName: "currentPassword"
            placeholderText: L10n.texts.mwCurrentPassword
            focus: true
        }
        PasswordField {
            id: next
            objectName: "newPassword"
            placeholderText: L10n.texts.mwNewPasswordMin8
            onTextEdited: {
                dialog.newPasswordError = ""
                dialog.confirmationError = ""
            }
        }
        FieldError {
            objectName: "newPasswordError"
            text: dialog.newPasswordError
        }
        PasswordField {
            id: confirmation
            objectName: "confirmPassword"
            placeholderText: L10n.texts.mwConfirmNewPassword
            onTextEdited: dialog.confirmationError = ""
        }
        FieldError {
            objectName: "confirmPasswordError"
            text: dialog.confirmationError
        }
    }
    actions: [
        Button {
            objectName: "confirmButton"
            highlighted: true
            text: L10n.texts.mwConfirmChange
            onClicked: dialog.submit()
        },
        Button {
            objectName: "cancelButton"
            flat: true
            text: L10n.texts.mwCancel
            onClicked: dialog.finish(false)
        }
    ]
}
