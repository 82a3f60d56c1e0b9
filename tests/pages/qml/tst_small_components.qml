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
    Component { id: transition; CommonPageTransition { width: 300; height: 200 } }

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
    }
}
