import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

Item {
    id: testRoot
    width: 500
    height: 400

    function entries(count, columns) {
        const list = []
        for (let id = 1; id <= count; ++id)
            list.push({ "id": id, "crossAxisCellCount": 1, "mainAxisCellCount": 1 })
        return list
    }

    Component {
        id: card
        Rectangle {
            required property var modelData
            required property int index
            color: "steelblue"
            border.color: "white"
            Text {
                anchors.centerIn: parent
                text: parent.modelData.id
            }
        }
    }

    Component {
        id: fourInARow
        SuperGrid {
            width: 400
            crossAxisCount: 4
            delegate: card
            model: testRoot.entries(4)
        }
    }

    Component {
        id: scrolled
        Flickable {
            property alias grid: grid
            width: 400
            height: 200
            contentHeight: grid.height
            SuperGrid {
                id: grid
                width: 400
                crossAxisCount: 4
                delegate: card
                model: testRoot.entries(24)
            }
        }
    }

    SignalSpy {
        id: updated
        signalName: "updated"
    }

    TestCase {
        name: "SuperGrid"
        when: windowShown

        function ids(items) {
            return items.map(item => item.id)
        }

        function make() {
            const grid = createTemporaryObject(fourInARow, testRoot)
            updated.target = grid
            updated.clear()
            waitForRendering(grid)
            return grid
        }

        // Moves a pressed pointer in small steps, as a hand would.
        function dragTo(item, fromX, fromY, toX, toY) {
            const steps = 12
            for (let i = 1; i <= steps; ++i)
                mouseMove(item, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, 5, Qt.LeftButton)
        }

        function test_restingOverTheThirdItemPublishesTheNewOrder() {
            const grid = make()
            mousePress(grid, 50, 50)
            dragTo(grid, 50, 50, 250, 50)
            tryCompare(grid.gridState, "targetIndex", 2, 2000)
            wait(350)  // the others slide to their places
            mouseRelease(grid, 250, 50)
            verify(grid.gridState.dropAnimating)
            tryCompare(updated, "count", 1, 5000)
            compare(ids(grid.items), [2, 3, 1, 4])
            compare(grid.gridState.dragIndex, -1)
        }

        function test_releasingBeforeRestingKeepsTheOrder() {
            const grid = make()
            mousePress(grid, 150, 50)
            dragTo(grid, 150, 50, 250, 50)
            mouseRelease(grid, 250, 50)
            tryCompare(updated, "count", 1, 5000)
            compare(ids(grid.items), [1, 2, 3, 4])
        }

        function test_theDeleteBadgeRemovesTheItem() {
            const grid = make()
            // The badge stands 8 above and 8 right of the first item's top-right corner.
            mouseClick(grid, 100 - 16 + 12, -8 + 12)
            tryCompare(updated, "count", 1, 3000)
            compare(ids(grid.items), [2, 3, 4])
        }

        function test_holdingTheItemAtTheBottomEdgeScrolls() {
            const flickable = createTemporaryObject(scrolled, testRoot)
            waitForRendering(flickable)
            compare(flickable.contentY, 0)
            mousePress(flickable.grid, 50, 50)
            dragTo(flickable.grid, 50, 50, 50, 190)
            tryVerify(() => flickable.contentY > 40, 3000)
            mouseRelease(flickable.grid, 50, 190)
        }
    }
}
