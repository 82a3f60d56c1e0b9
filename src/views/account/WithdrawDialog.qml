import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// A payout request: the method (Alipay unless changed) and the account.
CommonDialog {
    id: dialog
    property string available
    title: L10n.texts.mwWithdrawRequest
    dismissedAnswer: false

    signal submitted(string account, string method)

    Column {
        width: parent.width
        spacing: 8
        Label {
            width: parent.width
            text: L10n.texts.mwAvailableCommissionWith(dialog.available)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
        TextField {
            id: method
            objectName: "methodField"
            width: parent.width
            placeholderText: L10n.texts.mwWithdrawMethod
            text: L10n.texts.mwAlipay
        }
        TextField {
            id: account
            objectName: "accountField"
            width: parent.width
            placeholderText: L10n.texts.mwPayoutAccount
            focus: true
        }
    }
    actions: [
        Button {
            objectName: "confirmButton"
            highlighted: true
            text: L10n.texts.mwSubmit
            onClicked: {
                dialog.submitted(account.text, method.text)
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
