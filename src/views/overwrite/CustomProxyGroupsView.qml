import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The profile's custom groups in their stored order: add, open for editing,
// reorder by dragging a row's handle.
CommonScaffold {
    id: page
    objectName: "customProxyGroupsView"
    property string profileId
    property int pressAndHoldInterval: 300
    readonly property alias groupsModel: groups
    readonly property real rowHeight: Theme.lineHeight("bodyLarge") + Theme.lineHeight("bodyMedium") + 16 + 16
    property int dragFrom: -1
    property real dragY: 0
    title: L10n.texts.proxyGroup

    CustomGroupsModel {
        id: groups
        profileId: page.profileId
    }

    Component {
        id: sheetComponent
        ProxyGroupSheet {}
    }
    // A new group (no id) or the stored one; gives the sheet.
    function openEditor(groupId) {
        const sheet = BaseNavigator.showSheet(page, sheetComponent, { profileId: page.profileId, groupId: groupId },
                                              { maxWidth: 400, blur: false, isScrollControlled: true })
        if (sheet && sheet.contentItem) sheet.contentItem.attach(sheet)
        return sheet
    }

    actions: [
        Button {
            objectName: "addGroupButton"
            text: L10n.texts.add
            highlighted: true
            flat: false
            topInset: 6
            bottomInset: 6
            onClicked: page.openEditor("")
        },
        Item { width: 8; height: 1 }
    ]

    NullStatus {
        anchors.fill: parent
        visible: !groups.loading && groups.count === 0
        label: L10n.texts.proxyGroupEmpty
    }

    ListView {
        id: list
        objectName: "customGroupsList"
        anchors.fill: parent
        visible: groups.count > 0
        model: groups
        clip: true
        topMargin: 12
        bottomMargin: 24
        ScrollBar.vertical: CommonScrollBar {}
        delegate: Item {
            id: rowItem
            required property int index
            required property string groupId
            required property string name
            required property string typeName
            required property string icon
            required property bool abnormal
            required property string position
            width: list.width
            height: page.rowHeight
            opacity: page.dragFrom === index ? 0.3 : 1
            DecorationListItem {
                objectName: "group_" + rowItem.name
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                title: rowItem.name
                subtitle: rowItem.typeName
                position: rowItem.position
                isWarning: rowItem.abnormal
                onPressed: page.openEditor(rowItem.groupId)
                leading: CommonTargetIcon { implicitWidth: 32; implicitHeight: 32; src: rowItem.icon }
                trailing: RowLayout {
                    spacing: 0
                    InfoMessageButton {
                        visible: rowItem.abnormal
                        message: L10n.texts.proxyGroupDetectedAbnormal
                    }
                    Item {
                        implicitWidth: 48
                        implicitHeight: 48
                        MaterialIcon { anchors.centerIn: parent; name: "drag_handle"; color: Scheme.onSurfaceVariant }
                        MouseArea {
                            anchors.fill: parent
                            pressAndHoldInterval: page.pressAndHoldInterval
                            property bool dragging: false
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
                                if (target < 0) target = page.dragY + list.contentY < 0 ? 0 : groups.count - 1
                                groups.move(from, target > from ? target + 1 : target)
                            }
                            onCanceled: {
                                dragging = false
                                preventStealing = false
                                list.interactive = true
                                page.dragFrom = -1
                            }
                        }
                    }
                }
            }
        }
        // The dragged row, lifted a little.
        Rectangle {
            visible: page.dragFrom >= 0
            z: 2
            x: 16
            width: list.width - 32
            height: page.rowHeight
            y: page.dragY + list.contentY - height / 2
            radius: 12
            color: Scheme.surfaceContainerHighest
            border.color: Scheme.primary
            Label {
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                text: page.dragFrom >= 0 && list.itemAtIndex(page.dragFrom) ? list.itemAtIndex(page.dragFrom).name : ""
                textFormat: Text.PlainText
                font: Theme.bodyLarge
                color: Scheme.onSurface
            }
        }
    }
}
