import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// Asks for one value, or for a key and a value. Each field is checked with
// its validator first, then for emptiness; the errors show once the user
// has typed (or tried to confirm).
CommonDialog {
    id: dialog
    property bool hasKey: false
    property string keyLabel: L10n.texts.key
    property string keyValue
    property var keyValidator: null
    property string valueLabel: L10n.texts.value
    property string valueValue
    property var valueValidator: null
    property bool touched: false

    // The value, or the key and the value.
    signal submitted(string key, string value)

    function errorOf(text, validator, word) {
        if (validator) {
            const error = validator(text)
            if (error) return error
        }
        return text === "" ? L10n.texts.emptyTip(word) : ""
    }
    readonly property string keyError: hasKey ? errorOf(keyField.text, keyValidator, L10n.texts.key) : ""
    readonly property string valueError: errorOf(valueField.text, valueValidator, L10n.texts.value)

    function submit() {
        touched = true
        if (keyError !== "" || valueError !== "") return
        dialog.submitted(keyField.text, valueField.text)
        dialog.finish(hasKey ? { key: keyField.text, value: valueField.text } : valueField.text)
    }

    Column {
        width: parent.width
        spacing: 16
        // Room for the first field's raised label inside the scrolled box.
        topPadding: 8
        OutlinedTextArea {
            id: keyField
            objectName: "keyField"
            maximumLineCount: 3
            visible: dialog.hasKey
            width: parent.width
            labelText: dialog.keyLabel
            text: dialog.keyValue
            onTextEdited: dialog.touched = true
        }
        Label {
            objectName: "keyError"
            visible: dialog.touched && dialog.keyError !== ""
            text: dialog.keyError
            textFormat: Text.PlainText
            color: Scheme.error
        }
        OutlinedTextArea {
            id: valueField
            objectName: "valueField"
            maximumLineCount: 3
            width: parent.width
            labelText: dialog.valueLabel
            text: dialog.valueValue
            focus: true
            onTextEdited: dialog.touched = true
            onAccepted: dialog.submit()
        }
        Label {
            objectName: "valueError"
            visible: dialog.touched && dialog.valueError !== ""
            text: dialog.valueError
            textFormat: Text.PlainText
            color: Scheme.error
        }
    }
    actions: [
        Button {
            objectName: "confirmButton"
            flat: true
            text: L10n.texts.confirm
            onClicked: dialog.submit()
        }
    ]
}
