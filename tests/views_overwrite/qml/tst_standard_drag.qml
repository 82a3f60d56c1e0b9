import QtQuick
import QtTest
import Vantrel.Widgets
import Vantrel.Overwrite
import Vantrel.Test

// Reordering the added rules by a drag: the lifted row is the rule itself,
// and the list scrolls by itself while the row is held near an edge.
Item {
    id: root
    width: 800
    height: 420

    Component {
        id: pageComponent
        Navigator { anchors.fill: parent; home: Component { OverwriteView { profileId: "1" } } }
    }

    TestCase {
        name: "StandardDrag"
        when: windowShown

        function initTestCase() { OverwriteHome.seed("standard") }

        function openList() {
            const navigator = createTemporaryObject(pageComponent, root)
            tryVerify(() => findChild(navigator, "overwriteView") !== null)
            const page = findChild(navigator, "overwriteView")
            page.pageModel.setType("standard")
            tryVerify(() => findChild(page, "standardContent") !== null)
            const list = findChild(page, "standardContent")
            tryVerify(() => list.rulesModel.count >= 7)
            list.pressAndHoldInterval = 100
            return list
        }
        function contentOf(row) { return findChild(row, "ruleContent").text }

        function test_aHeldRowNearTheBottomScrollsTheListAndDropsLast() {
            const list = openList()
            tryVerify(() => list.itemAtIndex(0) !== null)
            // The mode cards settle first and the list keeps its top in view.
            waitForRendering(list)
            wait(200)
            const first = list.itemAtIndex(0)
            const moved = contentOf(first)
            const start = first.mapToItem(list, first.width / 2, first.height / 2)
            const top = list.contentY
            verify(!list.atYEnd)
            mousePress(list, start.x, start.y)
            wait(200)
            const proxy = findChild(list, "dragProxy")
            tryVerify(() => proxy.visible)
            // The lifted row shows the rule, not just its type, and grows a little.
            compare(findChild(proxy, "ruleContent").text, moved)
            tryCompare(proxy, "scale", 1.02)
            // Where the row is held.
            const held = proxy.mapToItem(list, 0, proxy.height / 2)
            verify(Math.abs(held.y - list.dragY) <= 1)
            mouseMove(list, start.x, list.height - 4, -1, Qt.LeftButton)
            tryVerify(() => list.atYEnd, 5000)
            verify(list.contentY > top)
            mouseRelease(list, start.x, list.height - 4)
            verify(!proxy.visible)
            list.positionViewAtEnd()
            const count = list.rulesModel.count
            tryVerify(() => list.itemAtIndex(count - 1) !== null && contentOf(list.itemAtIndex(count - 1)) === moved)
        }

        // 50 steps a second, each as far as the row reaches past an edge, at most 20.
        function test_theSpeedFollowsHowFarTheRowReachesPastAnEdge() {
            const list = openList()
            tryVerify(() => list.itemAtIndex(0) !== null)
            waitForRendering(list)
            list.contentY = list.originY + 100
            const half = list.rowHeight / 2
            const data = [
                { y: list.height - half + 10, ms: 20, by: 10 },
                { y: list.height - half + 10, ms: 100, by: 50 },
                { y: list.height - half + 4, ms: 50, by: 10 },
                { y: list.height - half + 40, ms: 20, by: 20 },   // the step's cap
                { y: list.height / 2, ms: 100, by: 0 },     // wholly inside: still
                { y: half - 10, ms: 20, by: -10 },
            ]
            for (const row of data) {
                const before = list.contentY
                list.dragY = row.y
                list.autoScroll(row.ms)
                fuzzyCompare(list.contentY - before, row.by, 0.01, JSON.stringify(row))
            }
            // Never past the ends.
            list.dragY = half - 1000
            list.autoScroll(1000)
            compare(list.contentY, list.originY)
        }
    }

}
