import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Shop

// The shop over the content as a user drives it, signed out.
Item {
    id: root
    width: 900
    height: 760

    Component { id: loadSpy; SignalSpy { signalName: "loadingChanged" } }
    Component { id: overlay; MarlowenShopOverlay { width: 900; height: 760 } }

    TestCase {
        name: "ShopPage"
        when: windowShown

        function itemOf(parent, name) {
            const item = findChild(parent, name)
            verify(item, name)
            return item
        }

        function test_signedOutShopLeadsToItsOrders() {
            const navigator = createTemporaryObject(overlay, root)
            waitForRendering(navigator)
            const shop = itemOf(navigator, "marlowenShopPage")
            tryVerify(() => !shop.model.loading)
            compare(shop.model.message, "Not signed in — please sign in first")
            verify(itemOf(shop, "shopEmpty").visible)
            verify(!itemOf(shop, "shopPlanGrid").visible)
            compare(itemOf(shop, "shopBalance").text, "¥0.00")

            mouseClick(itemOf(shop, "shopOrdersCard"))
            tryCompare(navigator, "depth", 2)
            const orders = itemOf(navigator.currentItem, "marlowenOrdersPage")
            tryVerify(() => !orders.model.loading)
            verify(itemOf(orders, "ordersEmpty").visible)
            compare(orders.model.orders.count, 0)

            // Back returns to the shop.
            const bar = itemOf(orders, "mrwAppBar")
            verify(bar.route !== null, "route")
            compare(bar.route.StackView.index, 1)
            bar.back()
            tryCompare(navigator, "depth", 1)
        }

        // Pulls `flickable` down by `by` pixels in steps, checks the
        // indicator on the way, and lets go.
        function pullDown(flickable, pull, by) {
            const x = flickable.width / 2
            const y = 40
            mousePress(flickable, x, y)
            for (let step = 1; step <= 10; ++step) {
                mouseMove(flickable, x, y + by * step / 10)
                wait(16)
            }
            verify(pull.visible, "the indicator follows the pull")
            verify(pull.progress > 0.9, "pulled past the threshold: " + pull.progress)
            mouseRelease(flickable, x, y + by)
        }

        function test_pullingTheShopOrAnEmptyOrderListReloadsIt() {
            const navigator = createTemporaryObject(overlay, root)
            waitForRendering(navigator)
            const shop = itemOf(navigator, "marlowenShopPage")
            tryVerify(() => !shop.model.loading)
            const shopPull = itemOf(shop, "shopPull")
            verify(!shopPull.visible, "nothing shows before a pull")
            const shopLoads = createTemporaryObject(loadSpy, root, { target: shop.model })
            pullDown(itemOf(shop, "shopList"), shopPull, 240)
            tryVerify(() => shopLoads.count >= 2, 2000, "the pull reloads the shop")
            tryVerify(() => !shopPull.visible, 3000, "the indicator goes once the load is over")

            mouseClick(itemOf(shop, "shopOrdersCard"))
            tryCompare(navigator, "depth", 2)
            tryVerify(() => !navigator.busy)
            const orders = itemOf(navigator.currentItem, "marlowenOrdersPage")
            tryVerify(() => !orders.model.loading)
            const empty = itemOf(orders, "ordersEmpty")
            verify(empty.visible)
            const orderLoads = createTemporaryObject(loadSpy, root, { target: orders.model })
            pullDown(empty, itemOf(orders, "ordersEmptyPull"), 240)
            tryVerify(() => orderLoads.count >= 2, 2000, "the pull reloads the empty list")
        }
    }
}
