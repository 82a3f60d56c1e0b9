import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Logs
import Vantrel.Me
import Vantrel.Test

// The logs page as a user drives it: level chips become keywords once,
// a scroll stops following and the button brings it back, and the tools
// page's "View logs" row opens it.
Item {
    id: root
    width: 600
    height: 500

    Component { id: logsPage; LogsView { anchors.fill: parent } }
    Component {
        id: toolsHome
        Navigator { anchors.fill: parent; home: Component { ToolsView {} } }
    }

    function entries(count) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push({ level: i % 3 === 0 ? "error" : "info", payload: "entry " + i })
        return list
    }

    TestCase {
        name: "LogsView"
        when: windowShown

        function test_levelChipAddsItsKeywordOnce() {
            LogsHome.setLogs(entries(6))
            const page = createTemporaryObject(logsPage, root)
            const list = findChild(page, "logList")
            tryCompare(page.viewModel, "count", 6)
            tryVerify(() => list.itemAtIndex(0) !== null)
            const chip = findChild(list.itemAtIndex(0), "levelChip")  // entry 5: info
            mouseClick(chip)
            mouseClick(chip)
            tryCompare(page.scaffoldState, "keywords", ["info"])
            tryCompare(page.viewModel, "count", 4)
            const keywordRow = findChild(page, "keywordRow")
            verify(keywordRow.visible)
        }

        // A row draws plain text; the pointer over it gives the selectable copy.
        function test_payloadBecomesSelectableUnderThePointer() {
            LogsHome.setLogs(entries(3))
            const page = createTemporaryObject(logsPage, root)
            const list = findChild(page, "logList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            const find = item => {
                if (item.objectName === "logPayload" && item.visible) return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = find(item.children[i])
                    if (found) return found
                }
                return null
            }
            const shown = () => find(row)
            compare(shown().selectByMouse, undefined)  // a plain Text
            compare(shown().text, "entry 2")
            const plain = shown()
            mouseMove(plain, 2, plain.height / 2)
            tryVerify(() => shown() !== null && shown().selectByMouse === true)
            const editable = shown()
            compare(editable.text, "entry 2")
            mouseDrag(editable, 1, editable.height / 2, editable.width - 2, 0)
            tryVerify(() => editable.selectedText.length > 0)
        }

        // The growing log list clamps: no overscroll, and once cut shorter
        // it lands on its end at once rather than springing back.
        function test_theLogListClamps() {
            LogsHome.setLogs(entries(6))
            const page = createTemporaryObject(logsPage, root)
            const list = findChild(page, "logList")
            compare(list.boundsBehavior, Flickable.StopAtBounds)
            compare(list.boundsMovement, Flickable.StopAtBounds)
            verify(list.rebound !== null, "no settling transition")
        }

        function test_emptyLogShowsTheEmptyState() {
            LogsHome.setLogs([])
            const page = createTemporaryObject(logsPage, root)
            const empty = findChild(page, "logsEmpty")
            tryCompare(empty, "visible", true)
            compare(findChild(empty, "nullStatusLabel").text, "No Logs yet")
        }

        function test_scrollStopsFollowingAndTheButtonBringsItBack() {
            LogsHome.setLogs(entries(60))
            const page = createTemporaryObject(logsPage, root)
            const list = findChild(page, "logList")
            tryCompare(page.viewModel, "count", 60)
            tryCompare(list, "contentY", list.originY)
            verify(page.viewModel.autoScrollToEnd)

            // A wheel turned by the user, once the opening run to the newest entry is over.
            tryCompare(findChild(page, "follower"), "fastRun", false)
            mouseWheel(list, 300, 200, 0, -360)
            tryCompare(page.viewModel, "autoScrollToEnd", false)
            tryVerify(() => list.contentY > list.originY)
            const scrolled = list.contentY
            LogsHome.addLog("info", "newest")
            tryCompare(page.viewModel, "count", 61)
            wait(100)
            verify(list.contentY >= scrolled - 1, "the list stays where the user left it")

            tryVerify(() => findChild(page, "followButton") !== null)
            tryCompare(findChild(page, "followIcon"), "name", "vertical_align_top")
            mouseClick(findChild(page, "followButton"))
            tryCompare(page.viewModel, "autoScrollToEnd", true)
            tryCompare(list, "contentY", list.originY)
            compare(list.itemAtIndex(0).payload, "newest")
            tryCompare(findChild(page, "followIcon"), "name", "block")

            // Following again: the next entry shows at the top.
            LogsHome.addLog("warning", "newer still")
            tryCompare(page.viewModel, "count", 62)
            tryCompare(list, "contentY", list.originY)
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).payload === "newer still")
        }

        // A new entry is drawn in a frame or two; then the window is quiet
        // again, however many entries keep arriving.
        function test_arrivingEntriesDrawOnlyWhatChanged() {
            LogsHome.setLogs(entries(5))
            const page = createTemporaryObject(logsPage, root)
            const list = findChild(page, "logList")
            tryCompare(page.viewModel, "count", 5)
            let frames = 0
            const counter = createTemporaryQmlObject(
                "import QtQuick; Connections { function onFrameSwapped() { ++counted } property int counted: 0 }", root)
            counter.target = root.Window.window
            const settle = () => {
                for (let quiet = 0, turns = 0; quiet < 3 && turns < 100; ++turns) {
                    const seen = counter.counted
                    wait(50)
                    quiet = counter.counted === seen ? quiet + 1 : 0
                }
            }
            settle()
            for (let i = 0; i < 3; ++i) {
                const before = counter.counted
                LogsHome.addLog("info", "arrived " + i)
                tryCompare(page.viewModel, "count", 6 + i)
                settle()
                frames = counter.counted - before
                verify(frames <= 4, "an entry took " + frames + " frames to show")
            }
            compare(list.itemAtIndex(0).payload, "arrived 2")
        }

        function test_toolsEntryOpensTheLogsPage() {
            LogsHome.setLogs(entries(2))
            const navigator = createTemporaryObject(toolsHome, root)
            const entry = findChild(navigator, "row_logs")
            tryVerify(() => entry !== null && entry.visible)
            entry.tap(null)  // below the fold of this small window
            tryVerify(() => findChild(navigator, "logsView") !== null)
        }
    }
}
