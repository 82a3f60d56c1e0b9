import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

// Sheets by layout: a side sheet at most 360 wide that a tap beside closes
// with nothing; a bottom sheet in the mobile layout; a forced page. Back
// closes an open sheet before the page under it.
Item {
    id: root
    width: 1200
    height: 700

    Component { id: host; Navigator { anchors.fill: parent; home: Component { Item {} } } }
    Component {
        id: form
        AdaptiveSheetScaffold { title: "Form"; implicitWidth: 500; implicitHeight: 300 }
    }
    Component { id: detailPage; Item {} }
    Component {
        id: narrow
        AdaptiveSheetScaffold { title: "Narrow"; implicitWidth: 200 }
    }
    Component {
        id: withActions
        AdaptiveSheetScaffold {
            title: "Actions"
            actions: [ ToolButton { objectName: "sheetAction"; text: "A" } ]
        }
    }
    QtObject {
        id: log
        property int backs: 0
    }
    // A sheet with a navigator of its own: level 1, level 2 with its own back.
    Component {
        id: nested
        Navigator {
            home: Component { AdaptiveSheetScaffold { objectName: "level1"; title: "Level 1" } }
        }
    }
    Component {
        id: level2
        AdaptiveSheetScaffold { objectName: "level2"; title: "Level 2" }
    }
    Component {
        id: level2WithBack
        AdaptiveSheetScaffold {
            objectName: "level2"
            title: "Level 2"
            onBack: () => log.backs += 1
            actions: [ ToolButton { objectName: "sheetAction"; text: "A" } ]
        }
    }
    Component {
        id: scrolling
        AdaptiveSheetScaffold {
            title: "Floating"
            floatingHeader: true
            implicitHeight: 400
            scrollTarget: list
            ListView {
                id: list
                objectName: "list"
                anchors.fill: parent
                model: 100
                delegate: Item { width: 10; height: 40 }
            }
        }
    }
    Component { id: bare; AdaptiveSheetScaffold { title: "Bare" } }

    TestCase {
        name: "Sheets"
        when: windowShown

        function cleanup() { TestHome.setViewSize(1040, 760) }

        function test_sideSheetOnWideWindowsClosedByATapBeside() {
            TestHome.setViewSize(1200, 700)
            const navigator = createTemporaryObject(host, root)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, form)
            let result = "open"
            sheet.closed.connect(r => result = r)
            tryCompare(sheet, "progress", 1)
            const panel = findChild(sheet, "sheetPanel")
            compare(panel.width, 360)
            // The last animation step may still be due when progress reads as 1.
            fuzzyCompare(panel.x + panel.width, navigator.width, 0.5)
            compare(sheet.contentItem.type, "sideSheet")
            verify(findChild(sheet.contentItem, "sheetClose").visible)  // no actions: close at the end
            mouseClick(sheet, 100, 100)
            tryVerify(() => result === undefined)
        }

        function test_narrowContentSitsFlushRight() {
            TestHome.setViewSize(1200, 700)
            const navigator = createTemporaryObject(host, root)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, narrow)
            tryCompare(sheet, "progress", 1)
            const panel = findChild(sheet, "sheetPanel")
            compare(panel.width, 200)
            fuzzyCompare(panel.x, navigator.width - 200, 0.5)
            sheet.contentItem.closeSheet()
        }

        function test_bottomSheetInTheMobileLayout() {
            TestHome.setViewSize(500, 700)
            const navigator = createTemporaryObject(host, root)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, form)
            tryCompare(sheet, "progress", 1)
            compare(sheet.contentItem.type, "bottomSheet")
            compare(sheet.contentItem.provider.sheetTopPadding, 68)
            let result = "open"
            sheet.closed.connect(r => result = r)
            mouseClick(findChild(sheet.contentItem, "sheetClose"))
            tryVerify(() => result === undefined)
        }

        function test_forcedPageOnDesktop() {
            TestHome.setViewSize(1200, 700)
            const navigator = createTemporaryObject(host, root)
            const route = BaseNavigator.showExtend(navigator.currentItem.page, form, {}, { forcePage: true })
            compare(navigator.depth, 2)
            compare(route.kind, "fade")
            compare(route.page.type, "page")
            compare(route.page.sheetTopPadding, 10)
        }

        function test_backClosesTheSheetFirst_data() {
            return [
                { tag: "side sheet", width: 1200, sheets: 1 },
                { tag: "bottom sheet", width: 500, sheets: 1 },
                { tag: "a sheet over a sheet", width: 1200, sheets: 2 },
            ]
        }
        function test_backClosesTheSheetFirst(data) {
            TestHome.setViewSize(data.width, 700)
            const navigator = createTemporaryObject(host, root)
            BaseNavigator.push(navigator.currentItem.page, detailPage)
            compare(navigator.depth, 2)
            const results = []
            const sheets = []
            for (let i = 0; i < data.sheets; ++i) {
                const opener = i === 0 ? navigator.currentItem.page : sheets[i - 1].contentItem
                const sheet = BaseNavigator.showSheet(opener, form)
                sheet.closed.connect(r => results.push([i, r]))
                sheets.push(sheet)
                tryCompare(sheet, "progress", 1)
            }
            for (let i = data.sheets - 1; i >= 0; --i) {
                verify(navigator.canPop)
                verify(navigator.maybePop())
                tryCompare(results, "length", data.sheets - i)
                compare(results[results.length - 1][0], i)  // the newest first
                compare(results[results.length - 1][1], undefined)
                compare(navigator.depth, 2)  // the page under it stays
            }
            verify(navigator.canPop)
            verify(navigator.maybePop())
            tryCompare(navigator, "depth", 1)
            verify(!navigator.canPop)
        }

        function visibleChild(item, name) {
            const child = findChild(item, name)
            return child && child.visible ? child : null
        }

        function test_closeSitsAtTheEndWithoutActionsAndFirstWithThem_data() {
            return [
                { tag: "side sheet", width: 1200 },
                { tag: "bottom sheet", width: 500 },
            ]
        }
        function test_closeSitsAtTheEndWithoutActionsAndFirstWithThem(data) {
            TestHome.setViewSize(data.width, 700)
            const navigator = createTemporaryObject(host, root)
            const plain = BaseNavigator.showSheet(navigator.currentItem.page, form)
            tryCompare(plain, "progress", 1)
            const header = findChild(plain.contentItem, "sheetHeader")
            const end = visibleChild(plain.contentItem, "sheetClose")
            verify(end)
            verify(!visibleChild(plain.contentItem, "sheetCloseLeading"))
            fuzzyCompare(end.mapToItem(header, end.width, 0).x, header.width, 1)
            plain.close(undefined)

            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, withActions)
            tryCompare(sheet, "progress", 1)
            const content = sheet.contentItem
            const leading = visibleChild(content, "sheetCloseLeading")
            verify(leading)
            verify(!visibleChild(content, "sheetClose"))
            const action = findChild(content, "sheetAction")
            const h = findChild(content, "sheetHeader")
            verify(leading.mapToItem(h, 0, 0).x < 16)
            verify(action.mapToItem(h, 0, 0).x > h.width / 2)  // the actions keep the right end
            let result = "open"
            sheet.closed.connect(r => result = r)
            mouseClick(leading)
            tryVerify(() => result === undefined)
        }

        function test_nestedLevelsShowCloseFirstAndBackDeeper() {
            TestHome.setViewSize(1200, 700)
            const navigator = createTemporaryObject(host, root)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, nested)
            tryCompare(sheet, "progress", 1)
            const inner = sheet.contentItem
            const first = inner.currentItem.page
            compare(first.objectName, "level1")
            verify(visibleChild(first, "sheetClose"))
            verify(!visibleChild(first, "sheetBack"))

            // Deeper: back comes first, and pops the inner navigator only.
            const second = BaseNavigator.push(first, level2).page
            tryCompare(inner, "busy", false)
            const back = visibleChild(second, "sheetBack")
            verify(back)
            verify(!visibleChild(second, "sheetClose"))
            verify(back.mapToItem(findChild(second, "sheetHeader"), 0, 0).x < 16)
            mouseClick(back)
            tryCompare(inner, "depth", 1)
            tryCompare(inner, "busy", false)
            compare(sheet.progress, 1)  // still open

            // A level with its own back action runs it instead.
            const third = BaseNavigator.push(first, level2WithBack).page
            tryCompare(inner, "busy", false)
            verify(visibleChild(third, "sheetBack"))
            verify(!visibleChild(third, "sheetCloseLeading"))
            mouseClick(visibleChild(third, "sheetBack"))
            compare(log.backs, 1)
            compare(inner.depth, 2)
            inner.popPage(undefined)
            tryCompare(inner, "depth", 1)
            tryCompare(inner, "busy", false)

            // The first level's close ends the whole sheet.
            let result = "open"
            sheet.closed.connect(r => result = r)
            mouseClick(visibleChild(first, "sheetClose"))
            tryVerify(() => result === undefined)
        }

        function test_aPageHasOnlyItsOwnBackButton() {
            TestHome.setViewSize(1200, 700)
            const loose = createTemporaryObject(bare, root, { width: 400, height: 300 })
            compare(loose.type, "page")
            verify(!visibleChild(loose, "sheetClose"))
            verify(!visibleChild(loose, "sheetPageBack"))  // nothing to go back to

            const navigator = createTemporaryObject(host, root)
            const route = BaseNavigator.showExtend(navigator.currentItem.page, withActions, {}, { forcePage: true })
            tryCompare(navigator, "busy", false)
            const content = route.page.children[0].item
            compare(content.type, "page")
            verify(!visibleChild(content, "sheetClose"))
            verify(!visibleChild(content, "sheetCloseLeading"))
            const back = visibleChild(content, "sheetPageBack")
            verify(back)
            mouseClick(back)
            tryCompare(navigator, "depth", 1)
        }

        function test_aFloatingHeaderTurnsTranslucentOnceScrolledPastSix() {
            TestHome.setViewSize(500, 700)
            const navigator = createTemporaryObject(host, root)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, scrolling)
            tryCompare(sheet, "progress", 1)
            const content = sheet.contentItem
            const list = findChild(content, "list")
            const block = findChild(content, "sheetHeaderBlock")
            compare(list.mapToItem(content, 0, 0).y, 0)  // the content runs under the header
            const cases = [[0, false], [6, false], [7, true], [30, true], [6, false]]
            for (const [offset, translucent] of cases) {
                list.contentY = offset
                compare(content.scrolled, translucent, "offset " + offset)
                fuzzyCompare(block.color.a, translucent ? 153 / 255 : 1, 0.01)
            }
            // Content that starts below the header (a top margin) counts its offset from its own top.
            list.topMargin = 68
            for (const [offset, translucent] of [[0, false], [6, false], [7, true]]) {
                list.contentY = offset - 68
                compare(content.scrolled, translucent, "offset " + offset + " below a margin")
            }
            sheet.close(undefined)
        }

        function test_goingBackToTheFirstPageClosesTheSheets() {
            TestHome.setViewSize(1200, 700)
            const navigator = createTemporaryObject(host, root)
            BaseNavigator.push(navigator.currentItem.page, detailPage)
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, form)
            let result = "open"
            sheet.closed.connect(r => result = r)
            navigator.popToFirst()
            tryVerify(() => result === undefined)
            tryCompare(navigator, "depth", 1)
            verify(!navigator.canPop)
        }
    }
}
