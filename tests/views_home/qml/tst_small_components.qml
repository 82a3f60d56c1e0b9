import QtQuick
import QtTest
import Vantrel.Widgets

// The small animated components' edge cases.
Item {
    id: root
    width: 400
    height: 400

    Component { id: expandIcon; CommonExpandIcon {} }
    Component { id: dismissible; ExternalDismissible { Rectangle { width: 100; height: 40 } } }
    Component { id: crossSlide; AnimatedCrossSlide { firstChild: Rectangle { implicitHeight: 10 } secondChild: Rectangle { implicitHeight: 30 } } }
    Component { id: ticks; TickBuilder {} }
    Component {
        id: transition
        CommonPageTransition {
            width: 300
            height: 200
            Rectangle { objectName: "pageBody"; anchors.fill: parent }
        }
    }

    TestCase {
        name: "SmallComponents"
        when: windowShown

        function test_expandIconMadeExpandedStartsTurned() {
            const icon = createTemporaryObject(expandIcon, root, { expand: true })
            compare(icon.rotation, 180)
            icon.expand = false
            verify(icon.rotation > 0)  // turning back over 200 ms
            tryCompare(icon, "rotation", 0)
        }

        function test_dismissTwiceTellsOnce() {
            const row = createTemporaryObject(dismissible, root)
            let told = 0
            row.dismissed.connect(() => ++told)
            row.dismiss = true
            row.dismiss = false
            row.dismiss = true
            tryCompare(row, "t", 1)
            wait(50)
            compare(told, 1)
            compare(row.implicitHeight, 0)
        }

        function test_crossSlideMadeWithTheSecondShowsIt() {
            const slide = createTemporaryObject(crossSlide, root, { showSecond: true })
            compare(slide.shownChild, slide.secondChild)
            compare(slide.implicitHeight, 30)
        }

        function test_tickCountGrowsByTheInterval() {
            const builder = createTemporaryObject(ticks, root, { interval: 40 })
            compare(builder.count, 0)
            tryCompare(builder, "count", 2, 1000)
        }

        function test_pageTransitionPositions() {
            const t = createTemporaryObject(transition, root, { animation: 0.5, forward: true, secondaryAnimation: 1 })
            const entering = t.offsets.primary
            t.forward = false
            const leaving = t.offsets.primary
            fuzzyCompare(entering + leaving, 1, 1e-9)  // 1 − f(0.5) forward, f(0.5) in reverse
            fuzzyCompare(t.offsets.secondary, -1 / 3, 1e-9)
            t.animation = 0
            verify(!t.offsets.shadow)
            t.animation = 1
            verify(t.offsets.shadow)
        }

        // Where the page itself stands, in its share of the transition's width.
        function pageShift(t) { return findChild(t, "pageBody").mapToItem(t, 0, 0).x / t.width }

        function test_pageTransitionMovesThePage() {
            const t = createTemporaryObject(transition, root, { animation: 0.5, forward: true })
            // fastEaseInToSlowEaseOut(0.5) = 0.94215…: entering, the page is still that much short of its place.
            fuzzyCompare(pageShift(t), 1 - 0.9421532, 1e-5)
            t.forward = false
            fuzzyCompare(pageShift(t), 0.9421532, 1e-5)
            t.animation = 0
            compare(pageShift(t), 1)  // just outside the right edge
            t.animation = 1
            compare(pageShift(t), 0)
            t.secondaryAnimation = 1  // covered: a third of its width to the left
            fuzzyCompare(pageShift(t), -1 / 3, 1e-9)
            t.secondaryForward = false
            t.secondaryAnimation = 0.5
            verify(pageShift(t) < 0 && pageShift(t) > -1 / 3)
        }

        function test_pageTransitionShadowFromTheHalfwayPoint() {
            const t = createTemporaryObject(transition, root, { animation: 0, forward: true })
            const body = findChild(t, "pageBody")
            const shadow = findChild(t, "edgeShadow")
            verify(!shadow.visible)
            t.animation = 1
            verify(shadow.visible)
            // Outside the page's leading edge, 5 % of its width.
            compare(shadow.mapToItem(body, shadow.width, 0).x, 0)
            compare(shadow.width, 15)
        }
    }
}
