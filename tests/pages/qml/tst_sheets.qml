import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

// Sheets by layout: a side sheet at most 360 wide that a tap beside closes
// with nothing; a bottom sheet in the mobile layout; a forced page.
Item {
    id: root
    width: 1200
    height: 700

    Component { id: host; Navigator { anchors.fill: parent; home: Component { Item {} } } }
    Component {
        id: form
        AdaptiveSheetScaffold { title: "Form"; implicitWidth: 500; implicitHeight: 300 }
    }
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
    }
}
