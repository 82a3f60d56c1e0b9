import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// How much commission goes to the balance; prefilled with all of it. The
// page checks the amount.
CommonDialog {
    id: dialog
    property string available
    property string prefill
    title: L10n.texts.mwTransferToBalance
    dismissedAnswer: false

    signal submitted(string amount)

    function submit() {
        dialog.submitted(field.text)
        dialog.finish(true)
    }

    Column {
        width: parent.width
        spacing: 12
        Label {
            width: parent.width
            text: L10n.texts.mwAvailableCommissionWith(dialog.available)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
        Label {
            text: L10n.texts.mwTransferAmountYuan
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        TextField {
            id: field
            objectName: "amountField"
            width: parent.width
            text: dialog.prefill
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            leftPadding: prefix.width + 8
            focus: true
            onAccepted: dialog.submit()
            Label {
                id: prefix
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: "¥"
                color: Scheme.onSurfaceVariant
            }
        }
    }
    actions: [
        Button {
            objectName: "confirmButton"
            highlighted: true
            text: L10n.texts.mwTransfer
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
