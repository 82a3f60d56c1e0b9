import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// Adds or edits one rule: its type, content, target and, for the types
// that take them, "src" and "no-resolve". It stores nothing; the caller
// takes the rule from `editor` on `submitted`.
CommonDialog {
    id: dialog
    objectName: "addOrEditRuleDialog"
    readonly property alias editor: ruleEditor
    signal submitted()

    title: ruleEditor.isEdit ? L10n.texts.editRule : L10n.texts.addRule

    RuleEditor {
        id: ruleEditor
        onDone: {
            dialog.submitted()
            dialog.finish(true)
        }
    }

    Component {
        id: typeDialog
        OptionsDialog {
            title: L10n.texts.ruleName
            destroyOnClose: true
            options: ruleEditor.actionTexts
            value: ruleEditor.actionText
            onChosen: value => ruleEditor.actionIndex = ruleEditor.actionTexts.indexOf(value)
        }
    }

    Column {
        width: parent.width
        spacing: 0
        Button {
            objectName: "ruleTypeButton"
            text: ruleEditor.actionText
            flat: false
            Material.background: Scheme.secondaryContainer
            Material.foreground: Scheme.onSecondaryContainer
            onClicked: typeDialog.createObject(dialog).open()
        }
        Item { width: 1; height: 24; visible: ruleEditor.hasContent }
        Label {
            visible: ruleEditor.hasContent
            text: L10n.texts.content
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        TextField {
            id: contentField
            objectName: "contentField"
            visible: ruleEditor.hasContent
            width: parent.width
            placeholderText: L10n.texts.content
            text: ruleEditor.content
            onTextEdited: ruleEditor.content = text
            onAccepted: ruleEditor.submit()
        }
        Label {
            objectName: "contentError"
            visible: ruleEditor.hasContent && ruleEditor.contentError !== ""
            text: ruleEditor.contentError
            font: Theme.bodySmall
            color: Scheme.error
        }
        Item { width: 1; height: 24 }
        Label {
            text: L10n.texts.ruleTarget
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        ComboBox {
            id: targetField
            objectName: "targetField"
            width: 200
            editable: true
            model: ruleEditor.targetOptions
            editText: ruleEditor.target
            onActivated: index => ruleEditor.target = ruleEditor.targetOptions[index]
            onEditTextChanged: if (editText !== ruleEditor.target) ruleEditor.target = editText
            popup.height: Math.min(250, popup.contentItem.implicitHeight + popup.topPadding + popup.bottomPadding)
        }
        Label {
            objectName: "targetError"
            visible: ruleEditor.targetError !== ""
            text: ruleEditor.targetError
            font: Theme.bodySmall
            color: Scheme.error
        }
        Item { width: 1; height: 20; visible: ruleEditor.hasParams }
        Flow {
            objectName: "paramCards"
            visible: ruleEditor.hasParams
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { key: "src", label: L10n.texts.sourceIp },
                    { key: "noResolve", label: L10n.texts.noResolve },
                ]
                CommonCard {
                    id: paramCard
                    required property var modelData
                    objectName: "param_" + modelData.key
                    radius: 8
                    isSelected: ruleEditor[modelData.key]
                    implicitWidth: paramLabel.implicitWidth + 16
                    implicitHeight: paramLabel.implicitHeight + 16
                    onPressed: ruleEditor[modelData.key] = !ruleEditor[modelData.key]
                    Label {
                        id: paramLabel
                        anchors.centerIn: parent
                        text: paramCard.modelData.label
                        font: Theme.bodyMedium
                        color: paramCard.foreground
                    }
                }
            }
        }
        Item { width: 1; height: 20 }
    }

    actions: [
        Button {
            objectName: "confirmButton"
            flat: true
            text: L10n.texts.confirm
            onClicked: ruleEditor.submit()
        }
    ]
}
