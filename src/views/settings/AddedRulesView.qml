import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The global added rules that every standard profile gets: add (on top),
// edit (in place), reorder by a long press and a drag, select and delete.
// Back with a selection only clears the selection.
BaseScaffold {
    id: page
    objectName: "addedRulesView"
    title: L10n.texts.addedRules
    scrollTarget: list
    property int pressAndHoldInterval: 500
    readonly property alias rulesModel: rules
    readonly property alias listView: list

    StandardRulesModel {
        id: rules
        global: true
    }

    CommonPopScope {
        onPop: function() { return !rules.back() }
    }

    property var shownDialog: null
    function openEditor(ruleId) {
        const dialog = dialogComponent.createObject(page, { destroyOnClose: true })
        rules.openEditor(dialog.editor, ruleId)
        dialog.submitted.connect(() => rules.put(dialog.editor))
        dialog.open()
        shownDialog = dialog
        return dialog
    }
    Component {
        id: dialogComponent
        AddOrEditRuleDialog {}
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
            topInset: 4
            bottomInset: 4
            onClicked: rules.selectAll()
        },
        Button {
            objectName: "addRuleButton"
            visible: rules.selectionCount === 0
            text: L10n.texts.add
            flat: false
            Material.background: Scheme.secondaryContainer
            Material.foreground: Scheme.onSecondaryContainer
            topInset: 4
            bottomInset: 4
            onClicked: page.openEditor("")
        },
        Item { width: 8; height: 1 }
    ]

    NullStatus {
        anchors.fill: parent
        // While the rules load they count as none.
        visible: rules.count === 0
        label: L10n.texts.nullTip(L10n.texts.rule)
        illustration: RuleEmptyIllustration {}
    }

    ListView {
        id: list
        objectName: "addedRulesList"
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        visible: rules.count > 0
        model: rules
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        readonly property real rowHeight: RuleLook.ruleItemHeight(Theme.lineHeight("bodyLarge"), Theme.lineHeight("bodyMedium"))
        property int dragFrom: -1
        property real dragY: 0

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
            height: list.rowHeight
            opacity: list.dragFrom === index ? 0.3 : 1

            MouseArea {
                // Under the row: its check box and info button take their own taps.
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                pressAndHoldInterval: page.pressAndHoldInterval
                property bool dragging: false
                onClicked: rules.selectionCount > 0 ? rules.toggle(rowItem.ruleId) : page.openEditor(rowItem.ruleId)
                onPressAndHold: mouse => {
                    dragging = true
                    preventStealing = true
                    list.interactive = false
                    list.dragFrom = rowItem.index
                    list.dragY = mapToItem(list, mouse.x, mouse.y).y
                }
                onPositionChanged: mouse => { if (dragging) list.dragY = mapToItem(list, mouse.x, mouse.y).y }
                onReleased: {
                    if (!dragging) return
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    const from = list.dragFrom
                    list.dragFrom = -1
                    let target = list.indexAt(list.width / 2, list.dragY + list.contentY)
                    if (target < 0) target = list.dragY + list.contentY < list.originY ? 0 : rules.count - 1
                    rules.move(from, target > from ? target + 1 : target)
                }
                onCanceled: {
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    list.dragFrom = -1
                }
            }
            RuleItem {
                id: item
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


        // The dragged row, lifted a little.
        Rectangle {
            visible: list.dragFrom >= 0
            z: 2
            x: 16
            width: list.width - 32
            height: list.rowHeight
            y: list.dragY + list.contentY - height / 2
            radius: 12
            objectName: "dragImage"
            // Lifts as the drag starts, eased in and out.
            scale: list.dragFrom >= 0 ? 1.02 : 1
            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            color: Scheme.surfaceContainerHighest
            border.color: Scheme.primary
            Label {
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                text: list.dragFrom >= 0 && list.itemAtIndex(list.dragFrom) ? list.itemAtIndex(list.dragFrom).typeName : ""
                font: RuleLook.mono(Theme.bodyLarge)
                color: Scheme.onSurface
            }
        }
    }
}
