import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

Item {
    id: testRoot
    width: 400
    height: 600

    Component {
        id: entry
        Rectangle {
            property var container
            implicitWidth: 200
            implicitHeight: 60
            color: "orange"
        }
    }

    Component {
        id: page
        Rectangle {
            property var container
            objectName: "page"
            color: "lightgreen"
        }
    }

    Component {
        id: containerComponent
        OpenContainer {
            x: 50
            y: 100
            width: 200
            height: 60
            closedBuilder: entry
            openBuilder: page
            navigator: testRoot
        }
    }

    // A container in a list inside a navigator, with properties for its page.
    Component {
        id: inNavigator
        Navigator {
            anchors.fill: parent
            home: Component {
                Item {
                    OpenContainer {
                        objectName: "row"
                        x: 20
                        y: 40
                        width: 200
                        height: 60
                        closedBuilder: entry
                        openBuilder: labelledPage
                        openProperties: ({ label: "Logs" })
                    }
                }
            }
        }
    }
    Component {
        id: labelledPage
        Rectangle {
            property var container
            property string label
            objectName: "page"
        }
    }

    SignalSpy {
        id: closed
        signalName: "closed"
    }

    TestCase {
        name: "OpenContainer"
        when: windowShown

        function openOne() {
            const container = createTemporaryObject(containerComponent, testRoot)
            closed.target = container
            closed.clear()
            waitForRendering(container)
            mouseClick(container)
            verify(container.route)
            tryCompare(container.route.animation, "status", OpenContainerAnimation.Completed, 2000)
            return container
        }

        function test_aTapOpensThePageAndItsValueComesBack() {
            const container = openOne()
            verify(!container.isVisible)  // the entry keeps its place, unseen
            compare(container.route.animation.rect, Qt.rect(0, 0, testRoot.width, testRoot.height))
            const shown = container.route.animation
            verify(shown.openOpacity === 1)
            container.closeContainer("done")
            tryCompare(closed, "count", 1, 2000)
            compare(closed.signalArguments[0][0], "done")
            verify(container.isVisible)
            compare(container.route, null)
        }

        function test_theBackKeyClosesWithNothing() {
            const container = openOne()
            keyClick(Qt.Key_Escape)
            tryCompare(closed, "count", 1, 2000)
            compare(closed.signalArguments[0][0], undefined)
        }

        function test_closingShrinksIntoTheEntrysNewPlace() {
            const container = openOne()
            container.y = 300  // the list scrolled while the page was open
            const route = container.route
            container.closeContainer(1)
            tryVerify(() => route.closedRect.y === 300, 1000)
            tryCompare(closed, "count", 1, 2000)
        }

        function test_turningBackWhileOpeningDoesNotJump() {
            const container = createTemporaryObject(containerComponent, testRoot)
            closed.target = container
            closed.clear()
            waitForRendering(container)
            mouseClick(container)
            const animation = container.route.animation
            tryVerify(() => animation.value > 0.3, 1000)
            const before = animation.rect
            container.closeContainer(undefined)
            verify(animation.transitionWasInterrupted)
            compare(animation.rect, before)
            tryCompare(closed, "count", 1, 2000)
        }

        // The page covers the nearest navigator, gets its properties, and
        // the navigator's back closes it (with nothing) before any page.
        function test_inANavigatorTheBackRequestClosesThePage() {
            const navigator = createTemporaryObject(inNavigator, testRoot)
            tryCompare(navigator, "busy", false)
            const container = findChild(navigator, "row")
            closed.target = container
            closed.clear()
            waitForRendering(container)
            mouseClick(container)
            verify(container.route)
            compare(container.route.parent, navigator)
            tryCompare(container.route.animation, "status", OpenContainerAnimation.Completed, 2000)
            compare(container.route.animation.rect, Qt.rect(0, 0, navigator.width, navigator.height))
            compare(findChild(container.route, "page").label, "Logs")
            // The row keeps its size while it is hidden, so the list keeps its layout.
            compare(container.implicitHeight, 60)
            verify(navigator.canPop)
            verify(navigator.maybePop())
            tryCompare(closed, "count", 1, 2000)
            compare(closed.signalArguments[0][0], undefined)
            compare(navigator.depth, 1)
            verify(!navigator.canPop)
            verify(container.isVisible)
        }

        function test_removedWithoutItsAnimationTheEntryShowsAgain() {
            const container = openOne()
            container.route.destroy()
            tryVerify(() => container.isVisible && container.route === null, 1000)
            compare(closed.count, 0)
        }
    }
}
