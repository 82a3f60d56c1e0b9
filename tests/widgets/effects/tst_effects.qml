import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

// What the shader effects draw; run on a GL surface (a virtual X server).
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: disabledMask
        DisabledMask {
            width: 200
            height: 60
            Rectangle { width: 100; height: 60; color: "red" }
            Rectangle { x: 100; width: 100; height: 60; color: Qt.rgba(0, 0, 1, 0.5) }
        }
    }

    Component {
        id: blurred
        Item {
            width: 100
            height: 100
            Row {
                id: stripes
                Repeater {
                    model: 50
                    Rectangle { width: 2; height: 100; color: index % 2 ? "black" : "white" }
                }
            }
            BackdropBlur {
                width: 100
                height: 40
                source: stripes
                sigma: 5
            }
        }
    }

    // A page without a background of its own on a white window: a thin black
    // line, and the blur of it laid over it, as a sheet's backdrop is.
    Component {
        id: unpaintedPage
        Rectangle {
            width: 100
            height: 100
            color: "white"
            Item {
                id: page
                anchors.fill: parent
                Rectangle { x: 48; width: 4; height: 100; color: "black" }
            }
            BackdropBlur {
                id: blur
                anchors.fill: parent
                source: page
                sigma: 5
                underlay: "white"
            }
        }
    }

    TestCase {
        name: "Effects"
        when: windowShown

        function test_theMaskTurnsColoursToTheirLightenedLuminance() {
            const mask = createTemporaryObject(disabledMask, root)
            mask.disabled = true
            waitForRendering(mask)
            const image = grabImage(mask)
            // Red: 0.2126 × 255 + 30 ≈ 84 in every channel.
            const grey = image.pixel(50, 30)
            fuzzyCompare(grey.r * 255, 0.2126 * 255 + 30, 3)
            fuzzyCompare(grey.g * 255, grey.r * 255, 1)
            fuzzyCompare(grey.b * 255, grey.r * 255, 1)
            // Half-transparent blue over white: its grey keeps the half alpha.
            const half = image.pixel(150, 30)
            const expected = 255 * 0.5 + (0.0722 * 255 + 30) * 0.5
            fuzzyCompare(half.r * 255, expected, 4)
            fuzzyCompare(half.b * 255, half.r * 255, 1)
            mask.disabled = false
            waitForRendering(mask)
            const red = grabImage(mask).pixel(50, 30)
            compare(red.r, 1)
            compare(red.g, 0)
        }

        function test_aPageWithoutBackgroundBlursOverItsUnderlay() {
            const window = createTemporaryObject(unpaintedPage, root)
            waitForRendering(window)
            // Blurred, the line is a light grey band; the sharp line must not show through.
            const middle = grabImage(window).pixel(50, 50)
            verify(middle.r > 0.6 && middle.r < 0.95, "blurred over white: " + middle.r)
            fuzzyCompare(grabImage(window).pixel(10, 50).r, 1, 0.02)
        }

        function test_stripesBehindTheBackdropBlurToGrey() {
            const box = createTemporaryObject(blurred, root)
            waitForRendering(box)
            const image = grabImage(box)
            const sharp = image.pixel(50, 80)
            verify(sharp.r === 0 || sharp.r === 1, "below the backdrop the stripes stay sharp")
            const soft = image.pixel(50, 20)
            verify(soft.r > 0.25 && soft.r < 0.75, "blurred: " + soft.r)
        }
    }
}
