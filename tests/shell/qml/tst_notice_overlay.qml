import QtQuick
import QtTest
import Vantrel.Shell
import Vantrel.Widgets

// The notice card dragged sideways with the mouse: it follows the pointer,
// settles back after a short drag, and goes only after a drag past 40 % of
// its width, when the next waiting notice shows at once.
Item {
    id: root
    width: 1040
    height: 760

    NoticeOverlay {
        id: overlay
        anchors.fill: parent
    }

    Component {
        id: overlayComponent
        NoticeOverlay { anchors.fill: parent }
    }

    TestCase {
        name: "NoticeOverlay"
        when: windowShown

        function card() { return findChild(overlay, "noticeCard") }
        // Where the card stands when nobody drags it: 12 px in from the right edge.
        function restX() { return root.width - 24 - card().width }

        function init() {
            Shell.showNotifier("First")
            Shell.showNotifier("Second")
            tryCompare(Shell, "noticeText", "First")
            tryCompare(card(), "x", restX())
        }
        function cleanup() {
            while (Shell.noticeId !== "") Shell.cancelNotice(Shell.noticeId)
        }

        // Presses in the card's middle and moves the pointer `dx` sideways in small steps.
        function drag(dx) {
            const c = card()
            const start = c.mapToItem(root, c.width / 2, c.height / 2)
            mousePress(root, start.x, start.y)
            const steps = 10
            for (let i = 1; i <= steps; ++i) {
                mouseMove(root, start.x + dx * i / steps, start.y)
                wait(5)
            }
            return start
        }

        function test_cardFollowsThePointer() {
            const start = drag(-120)
            fuzzyCompare(card().x, restX() - 120, 1)
            mouseMove(root, start.x + 80, start.y)
            fuzzyCompare(card().x, restX() + 80, 1)
            mouseRelease(root, start.x + 80, start.y)
            compare(Shell.noticeText, "First")
            tryCompare(card(), "x", restX())
        }

        function test_swipe_data() {
            return [
                { tag: "short drag right", dx: 60, gone: false },
                { tag: "short drag left", dx: -60, gone: false },
                { tag: "just short of the threshold", dx: 190, gone: false },
                { tag: "past the threshold to the right", dx: 260, gone: true },
                { tag: "past the threshold to the left", dx: -260, gone: true },
            ]
        }
        function test_swipe(data) {
            compare(card().width, 500)  // threshold: 200 px
            const start = drag(data.dx)
            mouseRelease(root, start.x + data.dx, start.y)
            if (data.gone) {
                tryCompare(Shell, "noticeText", "Second")
                tryCompare(card(), "x", restX())  // the next one stands in place
            } else {
                tryCompare(card(), "x", restX())
                wait(250)  // longer than the slide-out would take
                compare(Shell.noticeText, "First")
            }
        }

        // The card is made with the first notice; that one fades in as the later ones do.
        // The next notice fades through the one before; the card is in the
        // scheme's high container colour, whatever the theme.
        function test_aFollowingNoticeFadesThroughTheOneBefore() {
            const c = card()
            verify(Qt.colorEqual(findChild(c, "noticeBackground").color, Scheme.surfaceContainerHigh))
            Shell.cancelNotice(Shell.noticeId)
            tryCompare(Shell, "noticeText", "Second")
            const outgoing = findChild(c, "noticeOutgoingText")
            compare(outgoing.text, "First")
            verify(outgoing.visible)
            const incoming = findChild(c, "noticeText")
            verify(incoming.parent.opacity < 1)
            tryVerify(() => !outgoing.visible)
            tryCompare(incoming.parent, "opacity", 1)
            compare(incoming.parent.scale, 1)
        }

        function test_theFirstNoticeFadesIn() {
            cleanup()
            const fresh = createTemporaryObject(overlayComponent, root)
            compare(findChild(fresh, "noticeCard"), null)
            Shell.showNotifier("Fresh")
            const c = findChild(fresh, "noticeCard")
            verify(c !== null)
            verify(c.opacity < 1)
            tryCompare(c, "opacity", 1)
        }

        // The fallback from TUN explains itself in five sentences: all of them
        // show, none cut off.
        function test_aLongNoticeShowsWhole() {
            cleanup()
            const text = "TUN was not authorised, so device-wide traffic cannot be taken over for now.; System Proxy "
                + "(compatibility mode) has been enabled temporarily to keep you online.Note: compatibility mode only "
                + "covers apps that honour the system proxy; Telegram and similar apps may still not connect;Once "
                + "permissions are fixed you can turn Virtual NIC (device-wide) back on from the dashboard."
            Shell.showNotifier(text)
            tryCompare(Shell, "noticeText", text)
            const label = findChild(card(), "noticeText")
            tryVerify(() => label.lineCount > 3)
            verify(!label.truncated)
            tryVerify(() => card().height >= label.height + 16, 1000, "the card holds the whole text")
        }

        function test_aTapOnTheCardDismissesNothing() {
            mouseClick(card())
            wait(250)
            compare(Shell.noticeText, "First")
            compare(card().x, restX())
        }
    }
}
