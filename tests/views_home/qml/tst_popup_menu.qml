import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

// The popup box opens its menu beside the trigger, inside the area, and
// follows it; entries close it before acting, sub-menus open in place,
// disabled entries do nothing.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: log
        property var actions: []
        property bool closedFirst: false
    }

    Component {
        id: host
        Navigator {
            anchors.fill: parent
            home: Component {
                Item {
                    property alias box: box
                    property alias trigger: trigger
                    CommonPopupBox {
                        id: box
                        objectName: "box"
                        x: 100
                        y: 100
                        ToolButton { id: trigger; width: 48; height: 48; onClicked: box.open() }
                        popup: Component {
                            CommonPopupMenu {
                                items: [
                                    { label: "Edit", icon: "edit", onPressed: () => {
                                        log.closedFirst = !box.route || box.route.leaving
                                        log.actions.push("edit")
                                    } },
                                    { label: "More", icon: "more_horiz", subItems: [
                                        { label: "Export", onPressed: () => log.actions.push("export") },
                                        { label: "Deeper", subItems: [ { label: "Leaf", onPressed: () => log.actions.push("leaf") } ] },
                                    ] },
                                    { label: "Nothing" },
                                    { label: "Delete", icon: "delete", danger: true, onPressed: () => log.actions.push("delete") },
                                    { label: "Delete disabled", danger: true },
                                ]
                            }
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "PopupMenu"
        when: windowShown
        property var navigator: null
        property var home: null

        function init() {
            log.actions = []
            log.closedFirst = false
            navigator = createTemporaryObject(host, root)
            home = navigator.currentItem.page
        }

        function openMenu() {
            const route = home.box.open()
            verify(route)
            tryCompare(route, "progress", 1)
            return route
        }

        function entry(route, index) { return findChild(route.contentItem, "popupEntry_" + index) }

        function test_opensBesideItsTrigger() {
            home.box.x = 400
            const route = openMenu()
            const frame = findChild(route, "popupFrame")
            // Right edge with the 48-wide trigger's, top 8 above it.
            compare(frame.x + frame.width, 400 + 48)
            compare(frame.y, 100 - 8)
            verify(frame.width >= 200)
            compare(home.box.isOpen, true)
        }

        function test_staysInsideTheArea_data() {
            return [
                { tag: "near the right and bottom edges", x: 780, y: 580, right: 800 - 16, bottom: 600 - 16 },
                { tag: "near the left and top edges", x: 0, y: 0, left: 0, top: 0 },
            ]
        }
        function test_staysInsideTheArea(data) {
            home.box.x = data.x
            home.box.y = data.y
            const route = openMenu()
            const frame = findChild(route, "popupFrame")
            if (data.right !== undefined) compare(frame.x + frame.width, data.right)
            if (data.bottom !== undefined) compare(frame.y + frame.height, data.bottom)
            if (data.left !== undefined) compare(frame.x, data.left)
            if (data.top !== undefined) compare(frame.y, data.top)
        }

        function test_followsItsTriggerWhenTheLayoutChanges() {
            const route = openMenu()
            const frame = findChild(route, "popupFrame")
            home.box.x = 300
            home.box.y = 200
            tryCompare(frame, "y", 200 - 8)
            compare(frame.x + frame.width, 300 + 48)
        }

        function test_anEntryClosesThePopupThenActs() {
            const route = openMenu()
            let closed = false
            route.closed.connect(() => closed = true)
            mouseClick(entry(route, 0))
            compare(log.actions, ["edit"])
            verify(log.closedFirst)
            tryVerify(() => closed)
            compare(home.box.isOpen, false)
        }

        function test_subMenusOpenInPlaceAndGoBack() {
            const route = openMenu()
            const items = findChild(route.contentItem, "popupItems")
            mouseClick(entry(route, 1))
            verify(items.subShown)
            compare(items.subTitle, "More")
            compare(route.leaving, false)  // still open
            tryCompare(items, "progress", 1)
            const sub = findChild(findChild(route.contentItem, "popupSubMenu"), "popupEntry_1")
            mouseClick(sub)  // "Deeper": a sub-menu of its own
            const inner = findChild(route.contentItem, "subMenuLoader").item
            verify(inner.subShown)
            compare(inner.subTitle, "Deeper")
            compare(route.leaving, false)

            mouseClick(findChild(route.contentItem, "popupSubMenuBack"))
            verify(!items.subShown)
            compare(items.subItems.length, 2)  // kept, so the slide back shows them leaving
            tryCompare(items, "progress", 0)
            mouseClick(entry(route, 3))
            compare(log.actions, ["delete"])
        }

        function test_anEntryWithoutActionIsDrawnFaintAndDoesNothing_data() {
            return [
                { tag: "plain", index: 2, danger: false },
                { tag: "danger", index: 4, danger: true },
            ]
        }
        function test_anEntryWithoutActionIsDrawnFaintAndDoesNothing(data) {
            const route = openMenu()
            const e = entry(route, data.index)
            verify(!e.enabled)
            fuzzyCompare(e.foreground.a, 77 / 255, 0.01)
            compare(Qt.colorEqual(e.backgroundColor, data.danger ? Scheme.error : Scheme.surfaceContainer), true)
            mouseClick(e)
            wait(50)
            compare(route.leaving, false)
            compare(log.actions, [])
        }

        function test_aDangerEntryKeepsTheErrorColours() {
            const route = openMenu()
            const e = entry(route, 3)
            verify(e.enabled)
            verify(Qt.colorEqual(e.backgroundColor, Scheme.error))
            verify(Qt.colorEqual(e.foreground, Scheme.onError))
        }

        function test_aTapBesideOrBackClosesIt() {
            let route = openMenu()
            mouseClick(root, 700, 500)
            tryVerify(() => !home.box.isOpen)
            route = openMenu()
            verify(navigator.maybePop())
            tryVerify(() => !home.box.isOpen)
            compare(navigator.depth, 1)
            compare(log.actions, [])
        }
    }
}
