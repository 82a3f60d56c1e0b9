import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The profile's custom rules: add and edit in the rule sheet, reorder by a
// long press and a drag, select several and delete them.
CommonScaffold {
    id: page
    objectName: "customRulesView"
    property string profileId
    property int pressAndHoldInterval: 500
    readonly property alias rulesModel: rules
    readonly property real rowHeight: RuleLook.ruleItemHeight(Theme.lineHeight("bodyLarge"), Theme.lineHeight("bodyMedium"))
    property int dragFrom: -1
    property real dragY: 0
    title: L10n.texts.rule

    CustomRulesModel {
        id: rules
        profileId: page.profileId
    }
    CommonPopScope {
        onPop: function() { return !rules.back() }
    }
    Component {
        id: sheetComponent
        CustomRuleSheet {}
    }
    function openEditor(ruleId) {
        const sheet = BaseNavigator.showSheet(page, sheetComponent, { profileId: page.profileId, ruleId: ruleId },
                                              { maxWidth: 400, blur: false, isScrollControlled: true })
        if (sheet && sheet.contentItem) sheet.contentItem.attach(sheet)
        return sheet
    }

    actions: [
        RoundButton {
            objectName: "deleteRulesButton"
            visible: rules.selectionCount > 0
            flat: false
            Material.background: Scheme.secondaryContainer
            contentItem: MaterialIcon { name: "delete"; color: Scheme.onSecondaryContainer }
            onClicked: rules.deleteSelected()
        },
        Item { visible: rules.selectionCount > 0; width: 2; height: 1 },
        Button {
            objectName: "selectAllButton"
            visible: rules.selectionCount > 0
            text: L10n.texts.selectAll
            highlighted: true
            flat: false
            topInset: 6
            bottomInset: 6
            onClicked: rules.selectAll()
        },
        Button {
            objectName: "addRuleButton"
            visible: rules.selectionCount === 0
            text: L10n.texts.add
            flat: false
            Material.background: Scheme.secondaryContainer
            Material.foreground: Scheme.onSecondaryContainer
            topInset: 6
            bottomInset: 6
            onClicked: page.openEditor("")
        },
        Item { width: 8; height: 1 }
    ]

    NullStatus {
        anchors.fill: parent
        visible: rules.count === 0
        label: L10n.texts.ruleEmpty
    }

    ListView {
        id: list
        objectName: "customRulesList"
        anchors.fill: parent
        visible: rules.count > 0
        model: rules
        clip: true
        topMargin: 12
        bottomMargin: 24
        ScrollBar.vertical: CommonScrollBar {}
        delegate: Item {
            id: rowItem
            required property int index
            required property string ruleId
            required property string typeName
            required property string contentText
            required property string targetText
            required property bool hasTarget
            required property bool invalid
            required property string tone
            required property string infoMessage
            required property bool selected
            required property string position
            width: list.width
            height: page.rowHeight
            opacity: page.dragFrom === index ? 0.3 : 1
            MouseArea {
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                pressAndHoldInterval: page.pressAndHoldInterval
                property bool dragging: false
                onClicked: rules.selectionCount > 0 ? rules.toggle(rowItem.ruleId) : page.openEditor(rowItem.ruleId)
                onPressAndHold: mouse => {
                    dragging = true
                    preventStealing = true
                    list.interactive = false
                    page.dragFrom = rowItem.index
                    page.dragY = mapToItem(list, mouse.x, mouse.y).y
                }
                onPositionChanged: mouse => { if (dragging) page.dragY = mapToItem(list, mouse.x, mouse.y).y }
                onReleased: {
                    if (!dragging) return
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    const from = page.dragFrom
                    page.dragFrom = -1
                    let target = list.indexAt(list.width / 2, page.dragY + list.contentY)
                    if (target < 0) target = page.dragY + list.contentY < 0 ? 0 : rules.count - 1
                    rules.move(from, target > from ? target + 1 : target)
                }
                onCanceled: {
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    page.dragFrom = -1
                }
            }
            RuleItem {
                objectName: "rule_" + rowItem.ruleId
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                typeName: rowItem.typeName
                contentText: rowItem.contentText
                targetText: rowItem.targetText
                hasTarget: rowItem.hasTarget
                invalid: rowItem.invalid
                tone: rowItem.tone
                infoMessage: rowItem.infoMessage
                isSelected: rowItem.selected
                isEditing: rules.selectionCount > 0
                position: rowItem.position
                pressable: false
                onSelected: rules.toggle(rowItem.ruleId)
            }
        }
    }
}
