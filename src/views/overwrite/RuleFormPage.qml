import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The form of one custom rule; hidden rows keep their values.
AdaptiveSheetScaffold {
    id: page
    objectName: "ruleFormPage"
    property CustomRuleEditor editor
    property Item sheet
    title: editor.isNew ? L10n.texts.addRule : L10n.texts.editRule

    function save() { if (editor.save()) sheet.closeNow() }

    actions: [
        ToolButton {
            objectName: "saveRuleButton"
            contentItem: MaterialIcon { name: "check"; color: Scheme.onSurfaceVariant }
            onClicked: page.save()
        }
    ]

    component FormRow: DecorationListItem {
        Layout.fillWidth: true
        implicitHeight: Theme.lineHeight("bodyLarge") + 32
    }
    component Section: Label {
        Layout.topMargin: 16
        Layout.bottomMargin: 4
        Layout.leftMargin: 8
        font: Theme.titleSmall
        color: Scheme.primary
    }
    component Choice: RowLayout {
        id: choice
        property string value
        property string hint
        property bool invalid: false
        spacing: 4
        Label {
            Layout.maximumWidth: 200
            text: choice.value !== "" ? choice.value : choice.hint
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: choice.invalid ? Scheme.error : Scheme.onSurfaceVariant
        }
        MaterialIcon { name: "arrow_forward_ios"; size: 16; color: choice.invalid ? Scheme.error : Scheme.onSurfaceVariant }
    }

    Flickable {
      anchors.fill: parent
      contentHeight: column.implicitHeight + 20
      clip: true
      ColumnLayout {
        id: column
        x: 16
        width: parent.width - 32
        spacing: 0
        Section { text: L10n.texts.basicInfo }
        FormRow {
            objectName: "ruleTypeRow"
            position: "start"
            title: L10n.texts.proxyType
            onPressed: page.sheet.pick("type")
            trailing: Choice { value: page.editor.typeName }
        }
        FormRow {
            objectName: "ruleSetRow"
            visible: page.editor.isRuleSet
            position: "middle"
            title: L10n.texts.ruleSet
            onPressed: page.sheet.pick("ruleSet")
            trailing: Choice { value: page.editor.ruleProvider; hint: L10n.texts.selectRuleSet }
        }
        FormRow {
            visible: page.editor.hasContent
            position: "middle"
            title: L10n.texts.content
            trailing: TextField {
                objectName: "ruleContentField"
                Layout.preferredWidth: 200
                horizontalAlignment: TextInput.AlignRight
                background: null
                placeholderText: L10n.texts.inputRuleContent
                text: page.editor.content
                onTextEdited: page.editor.content = text
            }
        }
        FormRow {
            objectName: "subRuleRow"
            visible: page.editor.isSubRule
            position: "end"
            title: L10n.texts.subRule
            onPressed: page.sheet.pick("subRule")
            trailing: Choice { value: page.editor.subRule; hint: L10n.texts.selectSubRule }
        }
        FormRow {
            objectName: "ruleTargetRow"
            visible: !page.editor.isSubRule
            position: "end"
            title: L10n.texts.splitStrategy
            isWarning: !page.editor.targetValid
            onPressed: page.sheet.pick("target")
            trailing: RowLayout {
                InfoMessageButton {
                    visible: !page.editor.targetValid
                    iconSize: 16
                    message: L10n.texts.invalidPolicy(page.editor.target)
                }
                Choice { value: page.editor.target; hint: L10n.texts.selectSplitStrategy; invalid: !page.editor.targetValid }
            }
        }
        Section { visible: page.editor.hasParams; text: L10n.texts.additionalParameters }
        FormRow {
            visible: page.editor.hasParams
            position: "start"
            title: L10n.texts.noResolveHostname
            onPressed: page.editor.noResolve = !page.editor.noResolve
            trailing: Switch { checked: page.editor.noResolve; onToggled: page.editor.noResolve = checked }
        }
        FormRow {
            visible: page.editor.hasParams
            position: "end"
            title: L10n.texts.matchSourceIp
            onPressed: page.editor.src = !page.editor.src
            trailing: Switch { checked: page.editor.src; onToggled: page.editor.src = checked }
        }
        Section { visible: !page.editor.isNew; text: L10n.texts.action }
        FormRow {
            objectName: "deleteRuleRow"
            visible: !page.editor.isNew
            position: "startAndEnd"
            title: L10n.texts["delete"]
            titleColor: Scheme.error
            onPressed: page.editor.deleteRule()
        }
    }
    }
}
