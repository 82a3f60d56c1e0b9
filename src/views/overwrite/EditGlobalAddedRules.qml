import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The global added rules with a switch each: off leaves a rule out of this
// profile's configuration only.
CommonScaffold {
    id: page
    objectName: "editGlobalAddedRules"
    property string profileId
    title: L10n.texts.editGlobalRules
    readonly property alias switches: switchesModel
    readonly property real rowHeight: RuleLook.ruleItemHeight(Theme.lineHeight("bodyLarge"), Theme.lineHeight("bodyMedium"))

    GlobalRuleSwitchesModel {
        id: switchesModel
        profileId: page.profileId
    }

    NullStatus {
        anchors.fill: parent
        visible: !switchesModel.loading && switchesModel.count === 0
        label: L10n.texts.nullTip(L10n.texts.rule)
        illustration: RuleEmptyIllustration {}
    }

    ListView {
        anchors.fill: parent
        anchors.margins: 16
        id: list
        visible: switchesModel.count > 0
        model: switchesModel
        clip: true
        delegate: Item {
            id: rowItem
            required property string ruleId
            required property string line
            required property bool on
            required property string position
            width: list.width
            height: page.rowHeight
            RuleStatusItem {
                objectName: "global_" + rowItem.ruleId
                anchors.fill: parent
                line: rowItem.line
                on: rowItem.on
                position: rowItem.position
                onChanged: value => switchesModel.setOn(rowItem.ruleId, value)
            }
        }
    }
}
