import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// Edits one text. The first action is Reset (back to `resetValue`) when the
// dialog opens with a text that differs from it, else Cancel.
CommonDialog {
    id: dialog
    property string value
    property string labelText
    property string hintText
    property string suffixText
    property var resetValue: undefined
    property var validator: null
    property int maxLength: 32767
    property bool touched: false
    // Chosen once, when the dialog is made.
    readonly property bool offersReset: resetValueAtStart !== undefined && value !== resetValueAtStart
    property var resetValueAtStart
    Component.onCompleted: resetValueAtStart = resetValue

    signal submitted(string text)
    signal cancelled()

    readonly property string error: validator ? (validator(field.text) || "") : ""

    function submit() {
        touched = true
        if (error !== "") return
        dialog.submitted(field.text)
        dialog.close()
    }

    Column {
        width: parent.width
        spacing: 8
        TextField {
            id: field
            objectName: "inputField"
            width: parent.width
            text: dialog.value
            placeholderText: dialog.hintText !== "" ? dialog.hintText : dialog.labelText
            maximumLength: dialog.maxLength
            inputMethodHints: Qt.ImhUrlCharactersOnly
            focus: true
            onTextEdited: dialog.touched = true
            onAccepted: dialog.submit()
            rightPadding: suffix.visible ? suffix.width + 8 : 0
            Label {
                id: suffix
                visible: dialog.suffixText !== ""
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: dialog.suffixText
                textFormat: Text.PlainText
                color: Scheme.onSurfaceVariant
            }
        }
        Label {
            visible: dialog.touched && dialog.error !== ""
            text: dialog.error
            textFormat: Text.PlainText
            color: Scheme.error
        }
    }
    actions: [
        Button {
            objectName: "submitButton"
            flat: true
            text: L10n.texts.submit
            onClicked: dialog.submit()
        },
        Button {
            objectName: dialog.offersReset ? "resetButton" : "cancelButton"
            flat: true
            text: dialog.offersReset ? L10n.texts.reset : L10n.texts.cancel
            onClicked: {
                if (dialog.offersReset) dialog.submitted(dialog.resetValueAtStart)
                else dialog.cancelled()
                dialog.close()
            }
        }
    ]
}
