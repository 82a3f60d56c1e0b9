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
            compare(panel.x + panel.width, navigator.width)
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
            compare(panel.x, navigator.width - 200)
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
