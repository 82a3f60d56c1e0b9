import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets

// The list and map input pages: add, edit, reorder (long press, then drag),
// select, delete and reset rows. Leaving the page closes it with the rows
// (a list of texts, or the pairs in order); a selection is cleared first.
CommonScaffold {
    id: page
    property bool isMap: false
    property var items: []
    property var entries: []
    // The row's title and subtitle texts.
    property var titleBuilder: function(key, value) { return key }
    property var subtitleBuilder: function(key, value) { return value }
    property int pressAndHoldInterval: 500
    readonly property alias model: rows

    InputPageModel {
        id: rows
        isMap: page.isMap
        Component.onCompleted: page.startRows()
    }
    // A page shown in a sheet gets its rows after it is made.
    onItemsChanged: if (!isMap) startRows()
    onEntriesChanged: if (isMap) startRows()
    function startRows() {
        if (page.isMap) rows.entries = page.entries
        else rows.items = page.items
    }

    CommonPopScope {
        onPop: function() {
            if (rows.handleBack()) BaseNavigator.pop(page, rows.result())
            return false
        }
    }

    function openEditor(row) {
        const editing = row >= 0
        const dialog = addDialog.createObject(page, {
            destroyOnClose: true,
            title: editing ? L10n.texts.edit : L10n.texts.add,
            hasKey: page.isMap,
            keyValue: editing && page.isMap ? rows.entries[row].key : "",
            keyValidator: page.isMap ? (text => rows.uniqueError(text, row)) : null,
            valueValue: editing ? (page.isMap ? rows.entries[row].value : rows.items[row]) : "",
            valueValidator: page.isMap ? null : (text => rows.uniqueError(text, row)),
        })
        dialog.submitted.connect((key, value) => page.isMap ? rows.addOrEdit(row, key, value) : rows.addOrEdit(row, value))
        dialog.open()
        return dialog
    }

    function confirmReset() {
        const dialog = messageDialog.createObject(page, { text: L10n.texts.resetPageChangesTip, destroyOnClose: true })
        dialog.answered.connect(confirmed => { if (confirmed) rows.resetToOrigin() })
        dialog.open()
        return dialog
    }

    Component { id: addDialog; AddDialog {} }
    Component { id: messageDialog; MessageDialog {} }

    actions: [
        RoundButton {
            objectName: rows.selecting ? "deleteButton" : "resetButton"
            visible: rows.selecting || rows.changed
            flat: false
            Material.background: Scheme.secondaryContainer
            contentItem: MaterialIcon { name: rows.selecting ? "delete" : "replay"; size: 20; color: Scheme.onSecondaryContainer }
            onClicked: rows.selecting ? rows.deleteSelected() : page.confirmReset()
        },
        Item { visible: rows.selecting || rows.changed; width: 2; height: 1 },
        // "Add" is tonal; "Select all" a plain text button beside the tonal delete.
        Button {
            objectName: rows.selecting ? "selectAllButton" : "addButton"
            flat: rows.selecting
            Material.background: rows.selecting ? "transparent" : Scheme.secondaryContainer
            Material.foreground: rows.selecting ? Scheme.primary : Scheme.onSecondaryContainer
            Material.elevation: 0
            text: rows.selecting ? L10n.texts.selectAll : L10n.texts.add
            onClicked: rows.selecting ? rows.selectAll() : page.openEditor(-1)
        },
        Item { width: 8; height: 1 }
    ]

    NullStatus {
        anchors.fill: parent
        visible: rows.count === 0
        label: L10n.texts.noData
    }

    ListView {
        id: list
        objectName: "inputList"
        anchors.fill: parent
        visible: rows.count > 0
        model: rows
        clip: true
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 80
        property int dragFrom: -1
        property real dragY: 0

        delegate: Item {
            id: rowItem
            required property int index
            required property string key
            required property string value
            required property bool selected
            required property string position
            width: list.width - list.leftMargin - list.rightMargin
            height: card.implicitHeight
            opacity: list.dragFrom === index ? 0.3 : 1

            SelectedDecorationListItem {
                id: card
                objectName: "row" + rowItem.index
                anchors.fill: parent
                title: page.titleBuilder(rowItem.key, rowItem.value)
                subtitle: page.isMap ? page.subtitleBuilder(rowItem.key, rowItem.value) : ""
                isSelected: rowItem.selected
                isEditing: rows.selecting
                position: rowItem.position
                pressable: false
                onSelected: rows.toggle(rowItem.index)
            }
            MouseArea {
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: parent.right; rightMargin: 56 }
                pressAndHoldInterval: page.pressAndHoldInterval
                property bool dragging: false
                onClicked: rows.selecting ? rows.toggle(rowItem.index) : page.openEditor(rowItem.index)
                onPressAndHold: mouse => {
                    dragging = true
                    preventStealing = true
                    list.interactive = false
                    list.dragFrom = rowItem.index
                    list.dragY = mapToItem(list, mouse.x, mouse.y).y
                }
                onPositionChanged: mouse => { if (dragging) list.dragY = mapToItem(list, mouse.x, mouse.y).y }
                onReleased: mouse => {
                    if (!dragging) return
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    const from = list.dragFrom
                    list.dragFrom = -1
                    let target = list.indexAt(list.width / 2, list.dragY + list.contentY)
                    if (target < 0) target = list.dragY + list.contentY < 0 ? 0 : rows.count - 1
                    // Reported as the gap before the row dropped on, as a reorderable list does.
                    rows.reorder(from, target > from ? target + 1 : target)
                }
                onCanceled: {
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    list.dragFrom = -1
                }
            }
        }

        // The dragged row, lifted a little (1.02 times its size).
        DecorationListItem {
            visible: list.dragFrom >= 0
            z: 2
            x: 0
            width: list.width - list.leftMargin - list.rightMargin
            y: list.dragY + list.contentY - height / 2
            objectName: "dragImage"
            // Lifts as the drag starts, eased in and out.
            scale: list.dragFrom >= 0 ? 1.02 : 1
            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            dragProxy: true
            position: "startAndEnd"
            title: list.dragFrom >= 0 ? page.titleBuilder(rows.isMap ? rows.entries[list.dragFrom].key : rows.items[list.dragFrom],
                                                          rows.isMap ? rows.entries[list.dragFrom].value : "") : ""
        }
    }
    scrollTarget: list
}
