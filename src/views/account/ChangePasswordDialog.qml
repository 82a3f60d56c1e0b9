import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// Asks for the current password and the new one twice; every opening starts
// empty. The page checks and sends what was typed.
CommonDialog {
    id: dialog
    title: L10n.texts.mwChangePassword
    dismissedAnswer: false

    signal submitted(string current, string next, string confirmation)

    component PasswordField: TextField {
        width: parent ? parent.width : 0
        echoMode: TextInput.Password
        passwordCharacter: "•"
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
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
        }
        PasswordField {
            id: confirmation
            objectName: "confirmPassword"
            placeholderText: L10n.texts.mwConfirmNewPassword
        }
    }
    actions: [
        Button {
            objectName: "confirmButton"
            highlighted: true
            text: L10n.texts.mwConfirmChange
            onClicked: {
                dialog.submitted(current.text, next.text, confirmation.text)
                dialog.finish(true)
            }
        },
        Button {
            objectName: "cancelButton"
            flat: true
            text: L10n.texts.mwCancel
            onClicked: dialog.finish(false)
        }
    ]
}
