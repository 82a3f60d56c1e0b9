import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: tooltipText
        TooltipText {
            y: 100
            text: "Subscription with a rather long name <b>kept as text</b>"
            font: Theme.bodyMedium
        }
    }

    TestCase {
        name: "TooltipText"
        when: windowShown

        function test_theTooltipComesOnlyWhenTheTextDoesNotFit() {
            const roomy = createTemporaryObject(tooltipText, root, { width: 400 })
            waitForRendering(roomy)
            verify(!roomy.overflowing)
            mouseMove(roomy, 10, 5)
            mousePress(roomy, 10, 5)
            wait(1000)  // a long press
            mouseRelease(roomy, 10, 5)
            verify(!roomy.tooltipShown)

            const squeezed = createTemporaryObject(tooltipText, root, { width: 80 })
            waitForRendering(squeezed)
            verify(squeezed.overflowing)
            mousePress(squeezed, 10, 5)
            tryVerify(() => squeezed.tooltipShown, 2000)
            mouseRelease(squeezed, 10, 5)
            // The same text widened until it fits offers none.
            squeezed.width = 400
            verify(!squeezed.overflowing)
            tryVerify(() => !squeezed.tooltipShown, 2000)
        }
    }
}
