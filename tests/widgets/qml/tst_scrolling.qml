import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

Item {
    id: root
    width: 400
    height: 400

    Component {
        id: followedList
        ListView {
            id: list
            property alias box: box
            property alias cancels: cancels
            width: 200
            height: 200
            model: 40
            delegate: Rectangle { width: 200; height: 30; color: index % 2 ? "white" : "grey" }
            ScrollToEndBox {
                id: box
                list: list
                dataSource: [1, 2, 3]
                enable: false
            }
            SignalSpy { id: cancels; target: box; signalName: "cancelToEnd" }
        }
    }

    function endOf(list) { return Math.max(0, list.contentHeight - list.height) + list.originY }

    TestCase {
        name: "ScrollToEndBox"
        when: windowShown

        function test_turningFollowingOnScrollsToTheEndEvenWithTheSameData() {
            const list = createTemporaryObject(followedList, root)
            waitForRendering(list)
            compare(list.contentY, 0)
            list.box.enable = true
            verify(list.box.fastRun)
            tryCompare(list, "contentY", endOf(list), 2000)
            compare(list.cancels.count, 0)
            tryVerify(() => !list.box.fastRun)
        }

        function test_followingMovesOnlyWhenTheDataChangesElementByElement() {
            const list = createTemporaryObject(followedList, root)
            list.box.enable = true
            tryCompare(list, "contentY", endOf(list), 2000)
            list.contentY = 100
            list.box.dataSource = [1, 2, 3]  // a new list, the same elements
            wait(50)
            compare(list.contentY, 100)
            list.model = 60
            list.box.dataSource = [1, 2, 3, 4]
            tryCompare(list, "contentY", endOf(list), 2000)
        }

        function test_aScrollByTheUserStopsFollowing() {
            const list = createTemporaryObject(followedList, root)
            list.box.enable = true
            tryVerify(() => !list.box.fastRun, 2000)
            mouseDrag(list, 100, 50, 0, 120)
            tryCompare(list.cancels, "count", 1)
        }
    }

    Component {
        id: shrinkingList
        ListView {
            width: 200
            height: 200
            model: ListModel {
                Component.onCompleted: { for (let i = 0; i < 40; ++i) append({ n: i }) }
            }
            delegate: Rectangle { width: 200; height: 30 }
            NextClampingScrollPhysics { id: physics }
            Component.onCompleted: physics.flickable = this
        }
    }

    TestCase {
        name: "NextClampingScrollPhysics"
        when: windowShown

        function test_aShortenedListLandsOnItsNewEndAtOnce() {
            const list = createTemporaryObject(shrinkingList, root)
            waitForRendering(list)
            list.positionViewAtEnd()
            verify(list.contentY > 900)
            list.model.remove(10, 30)
            // At once: a spring back would take hundreds of milliseconds.
            tryVerify(() => Math.abs(list.contentY - endOf(list)) < 1, 100)
            compare(list.boundsBehavior, Flickable.StopAtBounds)
        }
    }

    Component {
        id: barredView
        Flickable {
            property alias vertical: vertical
            property alias horizontal: horizontal
            width: 200
            height: 200
            contentWidth: 800
            contentHeight: 800
            ScrollBar.vertical: CommonScrollBar { id: vertical }
            ScrollBar.horizontal: CommonScrollBar { id: horizontal }
        }
    }

    TestCase {
        name: "CommonScrollBar"
        when: windowShown

        function test_onlyVerticalViewsGetTheBarOnDesktops() {
            const view = createTemporaryObject(barredView, root)
            compare(view.horizontal.applies, false)
            compare(view.horizontal.visible, false)
            compare(view.vertical.applies, ["linux", "osx", "windows"].indexOf(Qt.platform.os) >= 0)
            compare(view.vertical.visible, view.vertical.applies)
            compare(view.vertical.contentItem.implicitWidth, 6)
            view.vertical.hidden = true
            compare(view.vertical.visible, false)
        }
    }

    // A page whose pop scope answers with a promise the test settles.
    Component {
        id: askingPage
        Item {
            property var settle: null
            property int asked: 0
            CommonPopScope {
                onPop: function(context) {
                    ++parent.asked
                    return new Promise(resolve => { parent.settle = resolve })
                }
            }
        }
    }
    Component { id: plainPage; Item {} }
    Component {
        id: navigatorComponent
        Navigator { width: 400; height: 400; home: plainPage }
    }

    TestCase {
        name: "CommonPopScope"
        when: windowShown

        function test_theAnswerDecidesAndALateTrueClosesNothing() {
            const navigator = createTemporaryObject(navigatorComponent, root)
            navigator.pushPage(askingPage)
            tryCompare(navigator, "busy", false)
            const page = navigator.currentItem.page
            navigator.maybePop()
            compare(page.asked, 1)
            page.settle(false)
            wait(50)
            compare(navigator.depth, 2, "a false answer keeps the page")

            navigator.maybePop()
            const settle = page.settle
            navigator.popPage(undefined)  // the page goes another way meanwhile
            tryCompare(navigator, "busy", false)
            navigator.pushPage(plainPage)
            tryCompare(navigator, "busy", false)
            compare(navigator.depth, 2)
            settle(true)
            wait(50)
            compare(navigator.depth, 2, "the page shown now stays")
        }

        function test_aTrueAnswerClosesThePage() {
            const navigator = createTemporaryObject(navigatorComponent, root)
            navigator.pushPage(askingPage)
            tryCompare(navigator, "busy", false)
            const page = navigator.currentItem.page
            navigator.maybePop()
            page.settle(true)
            tryCompare(navigator, "depth", 1)
        }
    }

    Component {
        id: pageTransition
        CommonPageTransition {
            width: 200
            height: 100
            Rectangle { anchors.fill: parent; color: "white" }
        }
    }

    TestCase {
        name: "CommonPageTransition"
        when: windowShown

        function shadowOf(transition) {
            return findChild(transition, "edgeShadow")
        }

        function test_theEdgeShadowComesInTheSecondHalfOnTheLeadingSide() {
            const transition = createTemporaryObject(pageTransition, root, { animation: 0.05 })
            const shadow = shadowOf(transition)
            verify(!shadow.visible)
            verify(shadow.parent.x > 0, "the page comes from the right")
            transition.animation = 0.9
            verify(shadow.visible)
            compare(shadow.width, 10)
            compare(shadow.x, -10)
            transition.animation = 1
            compare(shadow.parent.x, 0)

            transition.mirrored = true
            transition.animation = 0.05
            verify(shadow.parent.x < 0, "right to left it comes from the left")
            transition.animation = 0.9
            compare(shadow.x, 200)
        }

        function test_thePageBelowMovesAThirdAway() {
            const transition = createTemporaryObject(pageTransition, root, { secondaryAnimation: 1 })
            fuzzyCompare(transition.children[0].x, -200 / 3, 1e-6)
        }
    }

    TestCase {
        name: "Routes"
        when: windowShown

        // The mobile layout's pages move along the axis in 300 ms, the
        // desktop's fade in 200 ms; a page leaves the way it came.
        function test_pagesMoveByTheLayoutTheyWerePushedIn() {
            const navigator = createTemporaryObject(navigatorComponent, root)
            navigator.mobile = true
            const axis = navigator.pushPage(plainPage)
            compare(axis.kind, "axis")
            compare(navigator.pushEnter.animations[0].duration, 300)
            compare(navigator.pushExit.animations[0].duration, 300)
            tryCompare(navigator, "busy", false)
            navigator.mobile = false
            const fade = navigator.pushPage(plainPage)
            compare(fade.kind, "fade")
            compare(navigator.pushEnter.animations[0].duration, 200)
            tryCompare(navigator, "busy", false)
            navigator.popPage(undefined)
            compare(navigator.popExit.animations[0].duration, 200)
            tryCompare(navigator, "busy", false)
            navigator.popPage(undefined)
            compare(navigator.motion, "axis")
            compare(navigator.popExit.animations[0].duration, 300)
        }

        // Routes still on the stack end with their navigator. Left to the
        // script engine's collector they outlived the window, and the app
        // crashed at exit when the engine's teardown reached their bindings.
        function test_routesEndWithTheirNavigator() {
            const navigator = navigatorComponent.createObject(root)
            const home = navigator.currentItem
            const pushed = navigator.pushPage(plainPage)
            tryCompare(navigator, "busy", false)
            verify(home !== null && pushed !== null)
            navigator.destroy()
            wait(0)
            // A route that lives still tells its kind.
            compare(home.kind, undefined, "the home route ended with the navigator")
            compare(pushed.kind, undefined, "the pushed route ended with the navigator")
        }
    }
}
