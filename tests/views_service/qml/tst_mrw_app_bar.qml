import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.Service

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: overlayComponent
        ContentOverlayScope {
            anchors.fill: parent
            property int closes: 0
            onCloseRequested: closes++
            MrwAppBar { objectName: "bar"; title: "Shop"; width: parent.width }
        }
    }
    Component {
        id: navigatorComponent
        Navigator {
            anchors.fill: parent
            home: Component { Item {} }
        }
    }
    Component {
        id: pushedPage
        Item { MrwAppBar { objectName: "bar"; title: "Orders"; width: parent.width } }
    }

    TestCase {
        name: "MrwAppBar"
        when: windowShown

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }

        function test_backClosesTheOverlayWithoutHistory() {
            const scope = createTemporaryObject(overlayComponent, root)
            mouseClick(find(scope, "mrwBackButton"))
            compare(scope.closes, 1)
            compare(find(scope, "mrwTitle").text, "Shop")
        }

        function test_backInsideAPushedPageGoesBack() {
            const navigator = createTemporaryObject(navigatorComponent, root)
            const route = navigator.pushPage(pushedPage)
            tryCompare(navigator, "depth", 2)
            tryCompare(navigator, "busy", false)
            mouseClick(find(route.page, "mrwBackButton"))
            tryCompare(navigator, "depth", 1)
        }

        function test_backWithNeitherDoesNothing() {
            const bar = createTemporaryObject(Qt.createComponent("qrc:/Vantrel/Service/MrwAppBar.qml"), root)
            bar.back()
            verify(bar.route === null && bar.overlayScope === null)
            // So no back button stands there.
            verify(!find(bar, "mrwBackButton").visible)
        }
    }
}
