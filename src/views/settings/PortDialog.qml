import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The five listening ports: the mixed port, and behind the chevron the HTTP,
// SOCKS, redirect and transparent-proxy ports. Submit and a confirmed Reset
// write all five at once and close the dialog.
CommonDialog {
    id: dialog
    objectName: "portDialog"
    readonly property alias form: form
    title: L10n.texts.port

    PortDialogForm {
        id: form
        onDone: dialog.finish(true)
    }

    // The reset question while it is asked.
    property var resetQuestionShown: null
    function confirmReset() {
        const question = resetQuestion.createObject(dialog.contentItem, { text: L10n.texts.resetTip, destroyOnClose: true })
        question.answered.connect(confirmed => { if (confirmed) form.resetToDefaults() })
        question.open()
        resetQuestionShown = question
        return question
    }
    Component { id: resetQuestion; MessageDialog {} }

    Item {
        width: parent.width
        height: fields.implicitHeight
        clip: true
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

        Column {
            id: fields
            width: parent.width
            spacing: 24
            Repeater {
                model: 5
                Column {
                    id: fieldBox
                    required property int index
                    visible: index === 0 || form.expanded
                    width: fields.width
                    spacing: 4
                    // Filled fields hide their placeholder, so each keeps its name above it.
                    Label {
                        objectName: "portLabel" + fieldBox.index
                        text: form.labels[fieldBox.index]
                        textFormat: Text.PlainText
                        font: Theme.bodySmall
                        color: Scheme.onSurfaceVariant
                    }
                    TextField {
                        objectName: "portField" + fieldBox.index
                        width: parent.width
                        placeholderText: form.labels[fieldBox.index]
                        text: form.texts[fieldBox.index]
                        inputMethodHints: Qt.ImhDigitsOnly
                        focus: fieldBox.index === 0
                        onTextEdited: form.setText(fieldBox.index, text)
                        onAccepted: form.submit()
                    }
                    Label {
                        objectName: "portError" + fieldBox.index
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: form.errors[fieldBox.index]
                        textFormat: Text.PlainText
                        font: Theme.bodySmall
                        color: Scheme.error
                    }
                }
            }
        }
    }

    actions: [
        Button {
            id: submitButton
            objectName: "submitButton"
            flat: true
            text: L10n.texts.submit
            onClicked: form.submit()
        },
        Button {
            id: resetButton
            objectName: "resetButton"
            flat: true
            text: L10n.texts.reset
            onClicked: dialog.confirmReset()
        },
        // Pushes the chevron to the other end.
        Item {
            width: Math.max(0, dialog.width - 48 - submitButton.width - resetButton.width - expandButton.width - 3 * 8)
            height: 1
        },
        ToolButton {
            id: expandButton
            objectName: "expandButton"
            contentItem: MaterialIcon {
                name: form.expanded ? "expand_less" : "expand_more"
                color: Scheme.onSurfaceVariant
            }
            onClicked: form.expanded = !form.expanded
        }
    ]
}
