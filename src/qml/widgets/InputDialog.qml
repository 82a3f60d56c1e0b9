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
    // 0: no limit; else the limit, with a counter under the field.
    property int maxLength: 0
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
        dialog.finish(field.text)
    }

    Column {
        width: parent.width
        spacing: 8
        // Room for the first field's raised label inside the scrolled box.
        topPadding: 8
        OutlinedTextArea {
            id: field
            objectName: "inputField"
            maximumLineCount: 5
            width: parent.width
            text: dialog.value
            labelText: dialog.labelText
            hintText: dialog.hintText
            maximumLength: dialog.maxLength
            inputMethodHints: Qt.ImhUrlCharactersOnly
            focus: true
            onTextEdited: dialog.touched = true
            onAccepted: dialog.submit()
            rightPadding: suffix.visible ? suffix.width + 24 : 16
            Label {
                id: suffix
                visible: dialog.suffixText !== ""
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                text: dialog.suffixText
                textFormat: Text.PlainText
                color: Scheme.onSurfaceVariant
            }
        }
        Label {
            objectName: "inputError"
            visible: dialog.touched && dialog.error !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.error
            textFormat: Text.PlainText
            color: Scheme.error
        }
        Label {
            visible: dialog.maxLength > 0
            anchors.right: parent.right
            text: field.length + "/" + dialog.maxLength
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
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
                if (dialog.offersReset) {
                    dialog.submitted(dialog.resetValueAtStart)
                    dialog.finish(dialog.resetValueAtStart)
                } else {
                    dialog.cancelled()
                    dialog.finish(undefined)
                }
            }
        }
    ]
}
