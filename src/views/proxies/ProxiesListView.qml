import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Proxies

// The list style: every shown group as a header and, unfolded, rows of cards.
// Every item has a fixed height, so the model places only the items near the
// viewport. The header of the group under the top edge stays pinned and is
// pushed away by the next one.
Item {
    id: view
    objectName: "proxiesListView"
    clip: true
    readonly property alias model: listModel
    readonly property alias flick: flick
    readonly property real cardWidth: (width - 32 - (listModel.columns - 1) * 8) / Math.max(1, listModel.columns)

    function locate(name) {
        const target = listModel.locateTarget(name)
        if (target < 0 || !view.visible) return
        locateAnimation.to = target
        locateAnimation.restart()
    }

    ProxiesListModel {
        id: listModel
        bodyMediumHeight: Theme.lineHeight("bodyMedium")
        bodySmallHeight: Theme.lineHeight("bodySmall")
        labelSmallHeight: Theme.lineHeight("labelSmall")
        titleMediumHeight: Theme.lineHeight("titleMedium")
        viewportY: flick.contentY
        viewportHeight: flick.height
        onJumpRequested: y => {
            locateAnimation.stop()
            flick.contentY = y
        }
    }

    NullStatus {
        objectName: "proxiesEmpty"
        anchors.fill: parent
        visible: listModel.groupCount === 0
        label: L10n.texts.nullTip(L10n.texts.proxies)
        illustration: ProxyEmptyIllustration {}
    }

    Flickable {
        id: flick
        objectName: "proxiesList"
        anchors.fill: parent
        visible: listModel.groupCount > 0
        contentWidth: width
        contentHeight: listModel.contentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar { thumbVisibility: true; trackVisibility: true }
        // A list that got shorter (a group folded) keeps its position in range.
        onContentHeightChanged: {
            const max = Math.max(0, contentHeight - height)
            if (contentY > max) contentY = max
        }

        property bool restored: false
        function restore() {
            if (restored || listModel.groupCount === 0 || height <= 0) return
            restored = true
            contentY = Math.min(listModel.storedOffset(), Math.max(0, contentHeight - height))
        }
        onHeightChanged: restore()
        Component.onCompleted: restore()
        Connections {
            target: listModel
            function onGroupCountChanged() { flick.restore() }
        }

        Repeater {
            model: listModel
            delegate: Item {
                // Not `item`: in the loaders' components below, that name is the loader's own item.
                id: entry
                required property string kind
                required property real itemY
                required property real itemHeight
                required property string groupName
                required property var header
                required property var cards
                y: itemY
                width: flick.width
                height: itemHeight
                // Items kept ready beyond the edges draw nothing until they scroll in.
                visible: itemY + itemHeight > flick.contentY && itemY < flick.contentY + flick.height

                // Each item makes only what its kind shows: most items are rows,
                // and a header is a card with its own buttons.
                Loader {
                    active: entry.kind === "header"
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    sourceComponent: ProxiesListHeader {
                        enterAnimated: false
                        groupName: entry.header.name || ""
                        typeName: entry.header.typeName || ""
                        selectedName: entry.header.selectedName || ""
                        icon: entry.header.icon || ""
                        expanded: entry.header.expanded === true
                        iconStyle: listModel.iconStyle
                        onToggled: listModel.toggle(entry.groupName)
                        onLocateRequested: view.locate(entry.groupName)
                        onTestRequested: listModel.delayTestGroup(entry.groupName)
                    }
                }
                Loader {
                    active: entry.kind === "row"
                    x: 16
                    sourceComponent: Row {
                        spacing: 8
                        Repeater {
                            model: entry.cards
                            Item {
                                id: slot
                                required property var modelData
                                width: view.cardWidth
                                height: listModel.itemHeight
                                ProxyCard {
                                    anchors.fill: parent
                                    index: slot.modelData.index
                                    name: slot.modelData.name
                                    displayName: slot.modelData.displayName
                                    proxyType: slot.modelData.proxyType
                                    description: slot.modelData.description
                                    banner: slot.modelData.banner
                                    bannerText: slot.modelData.bannerText
                                    selected: slot.modelData.selected
                                    pinned: slot.modelData.pinned
                                    pinnable: slot.modelData.pinnable
                                    delayLook: slot.modelData.delayLook
                                    delayText: slot.modelData.delayText
                                    delayColor: slot.modelData.delayColor
                                    cardType: listModel.cardType
                                    elider: listModel
                                    onPicked: listModel.pick(entry.groupName, slot.modelData.index)
                                    onTestRequested: listModel.testDelay(entry.groupName, slot.modelData.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The pinned header: a copy of the header of the group under the top edge.
    Rectangle {
        objectName: "pinnedHeader"
        visible: flick.visible && listModel.pinnedIndex >= 0
        y: -listModel.pinnedOffset
        width: flick.width - 8  // the scroll bar stays visible
        height: 16 + listModel.headerHeight + 8
        color: Scheme.surface
        // A tap on the box ends here. Under the copy lies the list's own header
        // of the same group, at the top of the list, and a second tap there
        // would fold the group straight back.
        TapHandler { gesturePolicy: TapHandler.WithinBounds }
        ProxiesListHeader {
            x: 16
            y: 16
            width: view.width - 32
            height: listModel.headerHeight
            groupName: listModel.pinnedHeader.name || ""
            typeName: listModel.pinnedHeader.typeName || ""
            selectedName: listModel.pinnedHeader.selectedName || ""
            icon: listModel.pinnedHeader.icon || ""
            expanded: listModel.pinnedHeader.expanded === true
            iconStyle: listModel.iconStyle
            onToggled: listModel.toggle(groupName)
            onLocateRequested: view.locate(groupName)
            onTestRequested: listModel.delayTestGroup(groupName)
        }
    }

    NumberAnimation {
        id: locateAnimation
        target: flick
        property: "contentY"
        duration: 300
        easing.type: Easing.InCubic
    }

    Component.onDestruction: if (flick.restored) listModel.storeOffset(flick.contentY)
}
