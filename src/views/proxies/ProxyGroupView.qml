import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Proxies

// One group's proxies as a grid of cards. The scroll offset is kept per
// profile and group, across tab switches and rebuilds.
Item {
    id: groupView
    objectName: "proxyGroupView"
    property string groupName
    property int columns: 2
    property string cardType: "expand"
    property real itemHeight: 100
    readonly property alias grid: grid
    readonly property alias model: groupModel
    readonly property real leadPadding: 16
    // The cards' line heights, asked once for all of them.
    readonly property real bodyMediumHeight: Theme.lineHeight("bodyMedium")
    readonly property real bodySmallHeight: Theme.lineHeight("bodySmall")
    readonly property real labelSmallHeight: Theme.lineHeight("labelSmall")

    function maxScrollExtent() {
        return Math.max(0, grid.contentHeight + grid.topMargin + grid.bottomMargin - grid.height)
    }
    function scrollToSelected() {
        const target = groupModel.locateTarget(groupView.columns, groupView.itemHeight, maxScrollExtent())
        if (target < 0) return
        locate.to = target - grid.topMargin
        locate.restart()
    }

    ProxyGroupModel {
        id: groupModel
        groupName: groupView.groupName
    }

    GridView {
        id: grid
        objectName: "proxyGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        topMargin: groupView.leadPadding
        bottomMargin: 16 + 72  // room above the floating button
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: groupModel
        cellWidth: width / Math.max(1, groupView.columns)
        cellHeight: groupView.itemHeight + 8
        reuseItems: true
        cacheBuffer: cellHeight * 2
        ScrollBar.vertical: CommonScrollBar {}
        delegate: ProxyCard {
            width: grid.cellWidth - 8
            height: groupView.itemHeight
            cardType: groupView.cardType
            elider: groupModel
            bm: groupView.bodyMediumHeight
            bs: groupView.bodySmallHeight
            ls: groupView.labelSmallHeight
            onPicked: groupModel.pick(index)
            onTestRequested: groupModel.testDelay(index)
        }

        property bool restored: false
        onCountChanged: restore()
        Component.onCompleted: restore()
        function restore() {
            if (restored || count === 0 || height <= 0) return
            restored = true
            const offset = groupModel.storedOffset()
            contentY = Math.min(offset, groupView.maxScrollExtent()) - topMargin
        }
        onHeightChanged: restore()
    }

    NumberAnimation {
        id: locate
        target: grid
        property: "contentY"
        duration: 300
        easing.type: Easing.InCubic
    }

    Component.onDestruction: if (grid.restored) groupModel.storeOffset(grid.contentY + grid.topMargin)
}
