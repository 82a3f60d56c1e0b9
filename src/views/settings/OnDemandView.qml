import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The Wi-Fi names on which the app pauses by itself: add, edit (the name
// moves last), select and delete, reorder by a long press and a drag.
BaseScaffold {
    id: page
    objectName: "onDemandView"
    title: L10n.texts.onDemand
    scrollTarget: list
    readonly property alias names: names
    property int pressAndHoldInterval: 500

    OnDemandModel { id: names }

    property var shownDialog: null
    // `row` −1 adds.
    function openEditor(row) {
        const editing = row >= 0
        const oldName = editing ? names.nameAt(row) : ""
        const dialog = inputComponent.createObject(page, {
            title: editing ? L10n.texts.editSsid : L10n.texts.addSsid,
            value: oldName,
            maxLength: names.maxLength,
            destroyOnClose: true
        })
        dialog.validator = text => names.validate(text, oldName, editing)
        dialog.submitted.connect(text => names.submit(text, oldName, editing))
        dialog.open()
        shownDialog = dialog
        return dialog
    }
    Component { id: inputComponent; InputDialog {} }

    Column {
        id: header
        width: parent.width
        RowLayout {
            x: 16
            width: parent.width - 32
            height: Math.max(72, texts.implicitHeight + 16)
            spacing: 8
            Column {
                id: texts
                Layout.fillWidth: true
                spacing: 2
                Label {
                    width: parent.width
                    text: L10n.texts.excludeSsids
                    textFormat: Text.PlainText
                    font: Theme.titleMedium
                    color: Scheme.onSurface
                }
                Label {
                    width: parent.width
                    text: L10n.texts.excludeSsidsDesc
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                }
            }
            Button {
                objectName: "addSsidButton"
                visible: names.selectedCount === 0
                text: L10n.texts.add
                onClicked: page.openEditor(-1)
            }
            ToolButton {
                objectName: "deleteSsidsButton"
                visible: names.selectedCount > 0
                contentItem: MaterialIcon { name: "delete"; color: Scheme.onSurfaceVariant }
                onClicked: names.deleteSelected()
            }
            Button {
                objectName: "selectAllSsidsButton"
                visible: names.selectedCount > 0
                text: L10n.texts.selectAll
                onClicked: names.selectAll()
            }
        }
        // Without the Wi-Fi name no listed network can match: say why.
        Label {
            objectName: "wifiNameDeniedNote"
            visible: names.wifiNameDenied
            x: 16
            width: parent.width - 32
            bottomPadding: 8
            text: L10n.texts.locationPermissionDeniedMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Scheme.error
        }
    }

    NullStatus {
        objectName: "ssidsEmpty"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: names.count === 0
        label: L10n.texts.ssidsEmpty
    }

    ListView {
        id: list
        objectName: "ssidList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: names.count > 0
        model: names
        clip: true
        leftMargin: 16
        rightMargin: 16
        topMargin: 8
        bottomMargin: 32
        property int dragFrom: -1
        property real dragY: 0
        ScrollBar.vertical: CommonScrollBar {}

        delegate: Item {
            id: rowItem
            required property int index
            required property string name
            required property bool selected
            required property string position
            width: list.width - list.leftMargin - list.rightMargin
            height: card.implicitHeight
            opacity: list.dragFrom === index ? 0.3 : 1

            SelectedDecorationListItem {
                id: card
                objectName: "ssidRow" + rowItem.index
                anchors.fill: parent
                title: rowItem.name
                isSelected: rowItem.selected
                isEditing: names.selectedCount > 0
                position: rowItem.position
                pressable: false
                onSelected: names.toggle(rowItem.index)
            }
            MouseArea {
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: parent.right; rightMargin: 56 }
                pressAndHoldInterval: page.pressAndHoldInterval
                property bool dragging: false
                onClicked: names.selectedCount > 0 ? names.toggle(rowItem.index) : page.openEditor(rowItem.index)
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
                    if (target < 0) target = list.dragY + list.contentY < 0 ? 0 : names.count - 1
                    // Reported as the gap before the row dropped on.
                    names.reorder(from, target > from ? target + 1 : target)
                }
                onCanceled: {
                    dragging = false
                    preventStealing = false
                    list.interactive = true
                    list.dragFrom = -1
                }
            }
        }

        // The dragged row, lifted a little.
        DecorationListItem {
            visible: list.dragFrom >= 0
            z: 2
            width: list.width - list.leftMargin - list.rightMargin
            y: list.dragY + list.contentY - height / 2
            objectName: "dragImage"
            // Lifts as the drag starts, eased in and out.
            scale: list.dragFrom >= 0 ? 1.02 : 1
            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            dragProxy: true
            position: "startAndEnd"
            title: list.dragFrom >= 0 ? names.nameAt(list.dragFrom) : ""
        }
    }
}
