import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

Item {
    id: root
    width: 400
    height: 400

    Component { id: red; Rectangle { objectName: "red"; implicitWidth: 40; implicitHeight: 20; color: "red" } }
    Component { id: blue; Rectangle { objectName: "blue"; implicitWidth: 60; implicitHeight: 30; color: "blue" } }

    Component { id: fadeBox; FadeBox { width: 100; height: 50 } }
    Component { id: fadeThroughBox; FadeThroughBox { width: 100; height: 50 } }
    Component { id: turnBox; FadeRotationScaleBox { width: 100; height: 50 } }

    // The entries of a switcher: every child but its own helpers.
    function entries(box) {
        const found = []
        for (let i = 0; i < box.children.length; ++i)
            if (box.children[i].hasOwnProperty("entering")) found.push(box.children[i])
        return found
    }
    function entering(box) { return entries(box).filter(e => e.entering)[0] }
    function leaving(box) { return entries(box).filter(e => !e.entering)[0] }

    TestCase {
        name: "ContentSwitchers"
        when: windowShown

        function test_aNewKeyPlaysTheSwitchAndEndsWithTheNewContentOnly_data() {
            return [{ tag: "FadeBox", box: fadeBox }, { tag: "FadeThroughBox", box: fadeThroughBox },
                    { tag: "FadeRotationScaleBox", box: turnBox }]
        }
        function test_aNewKeyPlaysTheSwitchAndEndsWithTheNewContentOnly(data) {
            const box = createTemporaryObject(data.box, root, { key: "a", sourceComponent: red })
            compare(entries(box).length, 1)
            compare(box.current.objectName, "red")
            verify(!box.switching, "the first content shows at once")
            compare(entering(box).opacity, 1)

            box.sourceComponent = blue
            box.key = "b"
            wait(0)  // both are taken in together
            verify(box.switching)
            compare(entries(box).length, 2)
            compare(box.current.objectName, "blue")
            compare(leaving(box).content.objectName, "red")
            tryVerify(() => !box.switching, 2000)
            compare(entries(box).length, 1)
            compare(box.current.objectName, "blue")
            compare(entering(box).opacity, 1)
            compare(entering(box).scale, 1)
            compare(box.implicitWidth, 60)
        }

        function test_aNewContentUnderTheSameKeyDoesNotAnimate() {
            const box = createTemporaryObject(turnBox, root, { key: "running", sourceComponent: red })
            box.sourceComponent = blue
            wait(0)
            verify(!box.switching)
            compare(entries(box).length, 1)
            compare(box.current.objectName, "blue")
            compare(entering(box).rotation % 360, 0)
        }

        function test_theTurningBoxStartsTheNewContentTurnedFadedAndSmall() {
            const box = createTemporaryObject(turnBox, root, { key: "a", sourceComponent: red })
            box.duration = 100000  // stands still while it is looked at
            box.sourceComponent = blue
            box.key = "b"
            wait(0)
            const incoming = entering(box)
            compare(incoming.rotation, 0.8 * 360)
            fuzzyCompare(incoming.opacity, 0.6, 1e-6)
            compare(incoming.scale, 0)
            const outgoing = leaving(box)
            compare(outgoing.scale, 1)
            compare(outgoing.opacity, 1)
        }

        function test_fadeThroughShowsTheNewContentOnlyAfterTheOldHasGone() {
            const box = createTemporaryObject(fadeThroughBox, root, { key: "a", sourceComponent: red })
            box.duration = 100000
            box.sourceComponent = blue
            box.key = "b"
            wait(0)
            const incoming = entering(box)
            const outgoing = leaving(box)
            // Set by hand: the runs barely move in this time.
            incoming.progress = 0.2
            outgoing.progress = 0.8
            compare(incoming.opacity, 0)
            verify(outgoing.opacity > 0 && outgoing.opacity < 1)
            fuzzyCompare(incoming.scale, 0.92, 1e-6)
            incoming.progress = 0.65
            outgoing.progress = 0.35
            compare(outgoing.opacity, 0)
            verify(incoming.opacity > 0 && incoming.opacity < 1)
            // Centre-left unless told otherwise.
            compare(incoming.x, 0)
        }

        function test_switchingBackHalfwayTurnsTheLeavingContentAround() {
            const box = createTemporaryObject(fadeBox, root, { key: "a", sourceComponent: red })
            box.sourceComponent = blue
            box.key = "b"
            wait(0)
            const first = entering(box)
            tryVerify(() => first.progress > 0.3, 2000)
            box.sourceComponent = red
            box.key = "a"
            wait(0)
            // The half-shown content leaves from where it stood, not from the end.
            verify(!first.entering)
            verify(first.progress > 0.3 && first.progress < 1)
            tryVerify(() => !box.switching, 2000)
            compare(box.current.objectName, "red")
            compare(entries(box).length, 1)
        }
    }

    Component {
        id: activateBox
        ActivateBox {
            property alias button: button
            width: 200
            height: 60
            Button { id: button; property int clicks: 0; width: 200; height: 60; text: "Go"; onClicked: ++clicks }
        }
    }

    Component {
        id: disabledMask
        DisabledMask {
            property alias slider: slider
            width: 200
            height: 60
            Rectangle { width: 100; height: 60; color: "red" }
            Slider { id: slider; x: 100; width: 100; height: 60 }
        }
    }

    Component {
        id: keepScope
        KeepScope {
            width: 100
            height: 40
            sourceComponent: Slider { width: 100 }
        }
    }

    Component {
        id: floatLayout
        FloatLayout {
            width: 300
            height: 200
            Rectangle { objectName: "body"; width: 100; height: 50 }
            floatingWidget: FloatWrapper { Rectangle { width: 56; height: 56 } }
        }
    }

    TestCase {
        name: "Effects"
        when: windowShown

        function test_anInactiveBoxTakesNoPointerInputAndLooksTheSame() {
            const box = createTemporaryObject(activateBox, root, { active: false })
            waitForRendering(box)
            mouseClick(box.button)
            compare(box.button.clicks, 0)
            compare(box.button.enabled, true, "its content does not turn grey")
            box.active = true
            mouseClick(box.button)
            compare(box.button.clicks, 1)
        }

        function test_theMaskKeepsTheStateOfItsContent() {
            const mask = createTemporaryObject(disabledMask, root)
            const slider = mask.slider
            slider.value = 0.7
            mask.disabled = true
            waitForRendering(mask)
            mask.disabled = false
            waitForRendering(mask)
            verify(mask.slider === slider, "the same slider")
            compare(slider.value, 0.7)
        }

        function test_keepScopeKeepsItsContentOnlyWhileAsked() {
            const kept = createTemporaryObject(keepScope, root, { keep: true })
            const slider = kept.item
            slider.value = 0.4
            kept.shown = false
            verify(kept.item === slider)
            kept.shown = true
            compare(kept.item.value, 0.4)

            const dropped = createTemporaryObject(keepScope, root, { keep: false })
            dropped.item.value = 0.4
            dropped.shown = false
            compare(dropped.item, null)
            dropped.shown = true
            compare(dropped.item.value, 0)
        }

        function test_floatLayoutCentresItsContentAndFloatsTheButtonBottomRight() {
            const layout = createTemporaryObject(floatLayout, root)
            const body = layout.children[0].children[0]
            compare(body.x, 100)
            compare(body.y, 75)
            const button = layout.floatingWidget
            const corner = button.mapToItem(layout, button.width, button.height)
            compare(corner.x, 300)
            compare(corner.y, 200)
            compare(button.width, 56 + 32, "a margin of 16 around the button")
        }
    }
}
