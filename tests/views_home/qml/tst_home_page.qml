import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.Test

// The home page in a 1040×760 window: page switching from the sidebar, the
// bottom bar and the state, back handling, and the layout across 600 pixels.
Item {
    id: root
    width: 1040
    height: 760

    Component {
        id: windowComponent
        Window {
            width: 1040
            height: 760
            visible: true
            property alias navigator: navigator
            Navigator {
                id: navigator
                anchors.fill: parent
                home: Component { HomePage {} }
            }
        }
    }
    Component {
        id: detailPage
        CommonScaffold { title: "Detail" }
    }
    Component {
        id: sheetContent
        AdaptiveSheetScaffold { title: "Sheet" }
    }

    TestCase {
        name: "HomePage"
        when: windowShown
        property var window: null
        property var home: null

        function init() {
            TestHome.setViewSize(1040, 760)
            TestHome.setGroups(2)
            TestHome.setAnimateToPage(true)
            TestHome.setPageLabel("dashboard")
            window = createTemporaryObject(windowComponent, root)
            tryVerify(() => window.navigator.currentItem !== null)
            home = window.navigator.currentItem.page
            verify(home !== null)
            wait(30)
        }

        function pageOf(label) { return findChild(home, "page_" + label) }
        function shown(label) {
            const page = pageOf(label)
            return page !== null && page.x === 0 && page.page !== null
        }

        function test_sidebarRowsSwitchPagesWithoutAnimationOnDesktop() {
            verify(findChild(home, "sidebar").visible)
            verify(!findChild(home, "bottomBar").visible)
            compare(home.model.items.count, 5)  // with proxy groups the routes page shows
            const row = findChild(home, "nav_tools")
            mouseClick(row)
            compare(TestHome.pageLabel(), "tools")
            verify(shown("tools"))  // at once: the desktop never animates
            compare(home.model.currentIndex, 4)
        }

        function test_stateChangesFromAnywhereShowThePage() {
            TestHome.setPageLabel("detection")
            verify(shown("detection"))
            // A label with no navigation entry shows its page over the others,
            // in a navigator of its own, with the first item highlighted.
            TestHome.setPageLabel("profiles")
            tryVerify(() => shown("profiles"))
            verify(pageOf("profiles").visible)
            verify(!pageOf("detection").visible)
            verify(home.pageView.navigatorOf("profiles") !== null)
            tryVerify(() => findChild(pageOf("profiles"), "profilesView") !== null)
            compare(home.model.currentIndex, 0)
            // Choosing an item leaves it.
            mouseClick(findChild(home, "nav_tools"))
            verify(shown("tools"))
            compare(pageOf("profiles"), null)
        }

        function test_backPopsThePagesOwnStackThenHidesTheWindow() {
            mouseClick(findChild(home, "nav_tools"))
            const navigator = home.pageView.navigatorOf("tools")
            verify(navigator !== null)
            const route = BaseNavigator.push(navigator.currentItem.page, detailPage)
            compare(navigator.depth, 2)
            verify(findChild(home, "sidebar").visible)  // the page covers only its own area
            let closed = false
            route.closed.connect(() => closed = true)
            window.navigator.maybePop()  // a back request reaches the root navigator
            tryCompare(navigator, "depth", 1)
            tryVerify(() => closed)
            verify(window.visible)
            window.navigator.maybePop()
            tryCompare(window, "visible", false)
        }

        function test_backClosesASheetBeforeLeavingThePage() {
            mouseClick(findChild(home, "nav_tools"))
            const navigator = home.pageView.navigatorOf("tools")
            const sheet = BaseNavigator.showSheet(navigator.currentItem.page, sheetContent)
            let result = "open"
            sheet.closed.connect(r => result = r)
            tryCompare(sheet, "progress", 1)
            window.navigator.maybePop()  // a back request reaches the root navigator
            tryVerify(() => result === undefined)
            compare(navigator.depth, 1)
            verify(window.visible)  // the sheet went, not the window
            compare(TestHome.pageLabel(), "tools")
            window.navigator.maybePop()
            tryCompare(window, "visible", false)
        }

        function test_choosingTheShownPageAgainGoesBackToItsRoot() {
            mouseClick(findChild(home, "nav_tools"))
            const navigator = home.pageView.navigatorOf("tools")
            BaseNavigator.push(navigator.currentItem.page, detailPage)
            BaseNavigator.push(navigator.currentItem.page, detailPage)
            compare(navigator.depth, 3)
            mouseClick(findChild(home, "nav_tools"))
            tryCompare(navigator, "depth", 1)
        }

        function test_overlayClosesWhenAPageIsChosen() {
            mouseClick(findChild(home, "link_userCenter"))
            compare(home.model.contentOverlay, "userCenter")
            const overlay = findChild(home, "contentOverlay")
            verify(overlay.item !== null)
            // It is drawn over the pages, not only made.
            compare(overlay.parent, findChild(home, "contentArea"))
            verify(overlay.visible && overlay.width > 0 && overlay.height > 0)
            mouseClick(findChild(home, "nav_detection"))
            compare(home.model.contentOverlay, "none")
            verify(shown("detection"))
        }

        // The sidebar's page rows and links that show as chosen.
        function marked() {
            const found = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    const name = child.objectName
                    if ((name.startsWith("nav_") || name.startsWith("link_")) && child.selected) found.push(name)
                    walk(child)
                }
            }
            walk(findChild(home, "sidebar"))
            return found
        }

        // One entry shows as chosen: an open overlay's link (the shop's row
        // for the shop), not also the page under the overlay.
        function test_oneSidebarEntryIsMarkedWithAnOverlayOpen() {
            compare(marked(), ["nav_dashboard"])
            const overlays = [["invite", "link_invite"], ["userCenter", "link_userCenter"], ["notice", "link_notice"],
                              ["stat", "link_stat"], ["shop", "nav_shop"]]
            for (const [overlay, entry] of overlays) {
                home.model.openOverlay(overlay)
                compare(marked(), [entry], overlay)
            }
            home.model.closeOverlay()
            compare(marked(), ["nav_dashboard"])
            mouseClick(findChild(home, "link_userCenter"))
            compare(marked(), ["link_userCenter"])
            mouseClick(findChild(home, "nav_tools"))
            compare(marked(), ["nav_tools"])
        }

        // The store as a page of the navigation has nothing to go back to: it
        // shows no back arrow. Over the content the arrow closes it, and on the
        // orders page it goes back to the store.
        function test_theStoresBackArrowShowsOnlyWhereItDoesSomething() {
            mouseClick(findChild(home, "nav_shop"))
            let page = null
            tryVerify(() => (page = findChild(pageOf("shop"), "marlowenShopPage")) !== null)
            const title = findChild(page, "mrwTitle")
            verify(!findChild(page, "mrwBackButton").visible)
            verify(title.mapToItem(page, 0, 0).x >= 16)

            home.model.openOverlay("shop")
            let over = null
            tryVerify(() => (over = findChild(findChild(home, "contentOverlay"), "marlowenShopPage")) !== null)
            const close = findChild(over, "mrwBackButton")
            tryVerify(() => close.visible)
            const orders = over.openOrders()
            const navigator = findChild(home, "shopOverlayNavigator")
            tryCompare(navigator, "depth", 2)
            tryCompare(navigator, "busy", false)
            const ordersBack = findChild(orders.page, "mrwBackButton")
            verify(ordersBack.visible)
            mouseClick(ordersBack)
            tryCompare(navigator, "depth", 1)
            tryCompare(navigator, "busy", false)
            compare(home.model.contentOverlay, "shop")
            mouseClick(close)
            compare(home.model.contentOverlay, "none")
        }

        function test_mobileLayoutHasABottomBarAndAnimates() {
            TestHome.setViewSize(600, 760)
            window.width = 600
            tryVerify(() => findChild(home, "bottomBar").visible)
            verify(!findChild(home, "sidebar").visible)
            const tools = findChild(home, "bar_tools")
            tryVerify(() => tools.x > 0 && home.width === 600)
            mouseClick(tools)
            compare(TestHome.pageLabel(), "tools")
            verify(pageOf("tools").x !== 0)  // on its way: 300 ms
            tryCompare(pageOf("tools"), "x", 0)

            TestHome.setAnimateToPage(false)
            mouseClick(findChild(home, "bar_dashboard"))
            compare(pageOf("dashboard").x, 0)
        }

        function test_pagesComingAndGoingKeepTheCurrentOneInView() {
            TestHome.setPageLabel("tools")
            verify(shown("tools"))
            TestHome.setGroups(0)  // the routes page goes
            tryCompare(home.model.items, "count", 4)
            tryVerify(() => shown("tools"))
            TestHome.setGroups(1)
            tryCompare(home.model.items, "count", 5)
            tryVerify(() => shown("tools"))
        }

        function test_logoutAsksFirst() {
            mouseClick(findChild(home, "link_logout"))
            const dialog = findChild(home, "logoutDialog")
            verify(dialog !== null)
            tryCompare(dialog, "opened", true)
            dialog.close()
        }
    }
}
