import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The standard mode: the profile's added rules (add, edit, reorder by a long
// press and a drag, select and delete) and the way to the global rules'
// switches. Back with a selection only clears the selection.
ListView {
    id: list
    objectName: "standardContent"
    property string profileId
    property Component modeHeader: null
    property int pressAndHoldInterval: 500
    readonly property alias rulesModel: rules
    readonly property real rowHeight: RuleLook.ruleItemHeight(Theme.lineHeight("bodyLarge"), Theme.lineHeight("bodyMedium"))
    property int dragFrom: -1
    property real dragY: 0

    model: rules
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    property bool userScrolled: false
    onMovementStarted: userScrolled = true

    StandardRulesModel {
        id: rules
        profileId: list.profileId
    }

    CommonPopScope {
        onPop: function() { return !rules.back() }
    }

    function openEditor(ruleId) {
        const dialog = dialogComponent.createObject(list, { destroyOnClose: true })
        rules.openEditor(dialog.editor, ruleId)
        dialog.submitted.connect(() => rules.put(dialog.editor))
        dialog.open()
        return dialog
    }
    Component {
        id: dialogComponent
        AddOrEditRuleDialog {}
    }
    Component {
        id: globalRulesPage
        EditGlobalAddedRules {}
    }

    header: Column {
        width: list.width
        // The mode cards are laid out after the list placed its rows: keep
        // the header in view until the user scrolls.
        onHeightChanged: if (!list.userScrolled) list.positionViewAtBeginning()
        Loader { width: parent.width; sourceComponent: list.modeHeader }
        Item { width: 1; height: 24 }
        InfoHeader {
            width: parent.width
            info: ({ label: L10n.texts.addedRules })
            Button {
                objectName: "addRuleButton"
                visible: rules.selectionCount === 0
                text: L10n.texts.add
                flat: false
                Material.background: Scheme.secondaryContainer
                Material.foreground: Scheme.onSecondaryContainer
                topInset: 4
                bottomInset: 4
                onClicked: list.openEditor("")
            }
            RoundButton {
                objectName: "deleteRulesButton"
                visible: rules.selectionCount > 0
                flat: false
                Material.background: Scheme.secondaryContainer
                contentItem: MaterialIcon { name: "delete"; color: Scheme.onSecondaryContainer }
                onClicked: rules.deleteSelected()
            }
            Button {
                objectName: "selectAllButton"
                visible: rules.selectionCount > 0
                text: L10n.texts.selectAll
                highlighted: true
                flat: false
                topInset: 4
                bottomInset: 4
                onClicked: rules.selectAll()
            }
        }
        Item { width: 1; height: 8 }
    }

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
            pressAndHoldInterval: list.pressAndHoldInterval
            property bool dragging: false
            onClicked: rules.selectionCount > 0 ? rules.toggle(rowItem.ruleId) : list.openEditor(rowItem.ruleId)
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
                if (target < 0) target = list.dragY + list.contentY < list.originY + list.headerItem.height ? 0 : rules.count - 1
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

    footer: Column {
        width: list.width
        Item { width: 1; height: 16 }
        MoreActionButton {
            objectName: "controlGlobalRules"
            width: parent.width
            label: L10n.texts.controlGlobalAddedRules
            onPressed: BaseNavigator.push(list, globalRulesPage, { profileId: list.profileId })
        }
        Item { width: 1; height: 24 }
    }

    // While a row is dragged the list scrolls by itself: 50 steps a second,
    // each as far as the lifted row reaches past an edge, at most 20.
    readonly property int autoScrollFactor: 50
    function autoScroll(elapsedMs) {
        const steps = elapsedMs / 1000 * list.autoScrollFactor
        const above = -(list.dragY - list.rowHeight / 2)
        const below = list.dragY + list.rowHeight / 2 - list.height
        const first = list.originY
        const last = Math.max(first, list.originY + list.contentHeight - list.height)
        if (above > 0) list.contentY = Math.max(first, list.contentY - Math.min(above, 20) * steps)
        else if (below > 0) list.contentY = Math.min(last, list.contentY + Math.min(below, 20) * steps)
    }
    Timer {
        interval: 20
        repeat: true
        running: list.dragFrom >= 0
        property real last: 0
        onRunningChanged: last = Date.now()
        onTriggered: {
            const now = Date.now()
            list.autoScroll(now - last)
            last = now
        }
    }

    // The dragged row itself, lifting to 1.02 times its size.
    RuleItem {
        id: dragProxy
        objectName: "dragProxy"
        readonly property Item row: list.dragFrom >= 0 ? list.itemAtIndex(list.dragFrom) : null
        visible: row !== null
        z: 2
        x: 16
        width: list.width - 32
        height: list.rowHeight
        // A child of the list itself, not of its content: placed in view.
        y: list.dragY - height / 2
        scale: visible ? 1.02 : 1
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        typeName: row ? row.typeName : ""
        contentText: row ? row.contentText : ""
        targetText: row ? row.targetText : ""
        hasTarget: row ? row.hasTarget : true
        invalid: row ? row.invalid : false
        tone: row ? row.tone : "invalid"
        infoMessage: row ? row.infoMessage : ""
        isSelected: row ? row.selected : false
        isEditing: rules.selectionCount > 0
        position: row ? row.position : "startAndEnd"
        pressable: false
    }
}
