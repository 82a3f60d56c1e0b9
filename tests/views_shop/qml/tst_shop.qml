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
    }
}
