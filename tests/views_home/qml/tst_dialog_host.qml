import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Shell
import Vantrel.Widgets
import Vantrel.Test

// Dialogs the app asks for through its dialog queue, shown by the dialog
// host: a popup dialog's answer (which its own `closed` cannot carry) comes
// back to the asker, a dismissal answers nothing, and a dialog that may not
// be dismissed stays until it is answered.
Item {
    id: root
    width: 1040
    height: 760

    Rectangle {
        id: page
        anchors.fill: parent
        color: "white"
    }

    // The height the dialogs get, as a window of that height gives them.
    property real roomHeight: 760

    DialogHost {
        id: host
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: root.roomHeight
        backdrop: page
    }
    Item {
        id: dialogRoom
        width: root.width
        height: root.roomHeight
    }
    Component { id: messageDialog; MessageDialog { parent: dialogRoom } }

    TestCase {
        name: "DialogHost"
        when: windowShown

        function test_aChoiceReachesTheAsker() {
            const cases = [
                { view: "OptionsDialog", props: { options: ["a", "b", "c"], value: "b" },
                  act: d => mouseClick(findChild(d.contentItem, "option2")), dismissed: false, answer: "c" },
                { view: "MessageDialog", props: { text: "Sure?" },
                  act: d => mouseClick(findChild(d.footer, "confirmButton")), dismissed: false, answer: true },
                { view: "MessageDialog", props: { text: "Sure?" },
                  act: d => mouseClick(root, 5, 5), dismissed: false, answer: false },
                { view: "OptionsDialog", props: { options: [1, 2] },
                  act: d => mouseClick(root, 5, 5), dismissed: true, answer: undefined },
            ]
            for (const c of cases) {
                const before = DialogProbe.answers
                DialogProbe.open("qrc:/Vantrel/Widgets/" + c.view, c.props, true)
                const dialog = waitForDialog()
                c.act(dialog)
                tryCompare(DialogProbe, "answers", before + 1)
                compare(DialogProbe.lastDismissed, c.dismissed, c.view)
                if (!c.dismissed) compare(DialogProbe.lastAnswer, c.answer, c.view)
                tryVerify(() => !host.visible)
            }
        }

        function test_aDialogThatMayNotBeDismissedStays() {
            const before = DialogProbe.answers
            DialogProbe.open("qrc:/Vantrel/Widgets/OptionsDialog", { options: ["x", "y"] }, false)
            const dialog = waitForDialog()
            keyClick(Qt.Key_Escape)
            mouseClick(root, 5, 5)
            wait(50)
            verify(dialog.opened)
            compare(DialogProbe.answers, before)
            mouseClick(findChild(dialog.contentItem, "option0"))
            tryCompare(DialogProbe, "answers", before + 1)
            compare(DialogProbe.lastAnswer, "x")
        }

        // A request that asks for the blur gets the page under the dimming blurred; one that does not, none.
        function test_theBlurFollowsTheRequest() {
            for (const blur of [true, false]) {
                DialogProbe.open("qrc:/Vantrel/Widgets/OptionsDialog", { options: ["a"] }, true, blur)
                const dialog = waitForDialog()
                compare(dialog.blurSource, blur ? page : null, "blur " + blur)
                mouseClick(root, 5, 5)
                tryVerify(() => !host.visible)
            }
        }

        // Release notes and the like: however long the text and however short
        // the window, the dialog stays inside it, its text scrolls and can be
        // selected, and a message that cannot be cancelled still closes with
        // its button. The same holds for the views' own message dialog.
        function test_aLongMessageStaysInsideTheWindow_data() {
            return [
                { tag: "message, tall window", host: true, height: 760 },
                { tag: "message, short window", host: true, height: 330 },
                { tag: "views' message dialog, tall window", host: false, height: 760 },
                { tag: "views' message dialog, short window", host: false, height: 330 },
            ]
        }
        function test_aLongMessageStaysInsideTheWindow(data) {
            const lines = []
            for (let i = 1; i <= 80; ++i) lines.push("Line " + i + ": a change of this release, told at some length.")
            const text = lines.join("\n")
            root.roomHeight = data.height
            try {
                let dialog = null, frame = null, body = null, confirm = null, scroll = null, answer = "none"
                const before = DialogProbe.answers
                if (data.host) {
                    DialogProbe.message(text, false)
                    tryVerify(() => (frame = findChild(host, "messageDialog")) !== null && frame.height > 0)
                    body = findChild(frame, "dialogText")
                    confirm = findChild(frame, "dialogConfirm")
                    scroll = findChild(frame, "dialogTextScroll")
                    verify(!findChild(frame, "dialogCancel").visible)
                } else {
                    dialog = createTemporaryObject(messageDialog, root, { text: text, closePolicy: Popup.NoAutoClose })
                    dialog.answered.connect(a => answer = a)
                    dialog.open()
                    tryCompare(dialog, "opened", true)
                    body = findChild(dialog.contentItem, "messageText")
                    confirm = findChild(dialog.footer, "confirmButton")
                    scroll = dialog.scrollView.contentItem
                }
                wait(50)  // laid out
                const top = data.host ? frame.mapToItem(root, 0, 0).y : dialog.y
                const height = data.host ? frame.height : dialog.height
                verify(top >= 0 && top + height <= data.height, "dialog from " + top + " to " + (top + height))
                const at = confirm.mapToItem(data.host ? root : dialogRoom, 0, 0)
                verify(confirm.visible && at.y >= 0 && at.y + confirm.height <= data.height, "button at " + at.y)

                // The text scrolls within its box and can be selected with the mouse.
                verify(scroll.contentHeight > scroll.height + 100, "scrolls " + scroll.contentHeight + " in " + scroll.height)
                if (data.host) {
                    verify(scroll.height <= 200)
                    verify(findChild(frame, "dialogTextBar").visible, "the bar shows there is more")
                }
                mouseDrag(body, 2, 10, 120, 0)
                verify(body.selectedText.length > 0, "nothing selected")
                mouseWheel(scroll, scroll.width / 2, scroll.height / 2, 0, -240)
                tryVerify(() => scroll.contentY > 0)
                tryVerify(() => !scroll.moving)

                mouseClick(confirm)
                if (data.host) {
                    tryCompare(DialogProbe, "answers", before + 1)
                    compare(DialogProbe.lastAnswer, true)
                    tryVerify(() => !host.visible)
                } else {
                    tryCompare(dialog, "opened", false)
                    compare(answer, true)
                }
            } finally {
                root.roomHeight = 760
            }
        }

        // A message that fits its box shows no scroll bar, also once the
        // dialog has finished opening.
        function test_aShortMessageHasNoScrollBar() {
            const before = DialogProbe.answers
            DialogProbe.message("The server answered with HTTP status 404.", false)
            let frame = null
            tryVerify(() => (frame = findChild(host, "messageDialog")) !== null && frame.height > 0)
            wait(400)
            const scroll = findChild(frame, "dialogTextScroll")
            compare(scroll.contentHeight, scroll.height)
            const bar = findChild(frame, "dialogTextBar")
            verify(!bar.visible || bar.contentItem.opacity === 0, "a bar is drawn")
            mouseClick(findChild(frame, "dialogConfirm"))
            tryCompare(DialogProbe, "answers", before + 1)
            tryVerify(() => !host.visible)
        }

        // The shell's own dialogs title with the type scale, so they grow
        // with the text, and dim the page with black in both themes (the
        // style's dim colour is light in the dark theme).
        function test_shellDialogsFollowTheTypeScaleAndDimInBothThemes_data() {
            return [
                { tag: "message", name: "messageDialog" },
                { tag: "updating messages", name: "updatingMessagesDialog",
                  view: "qrc:/Vantrel/Shell/UpdatingMessagesDialog",
                  props: { title: "tip", confirmText: "Confirm", messages: [{ label: "Home", message: "timed out" }] } },
                { tag: "download", name: "downloadProgressDialog",
                  view: "qrc:/Vantrel/Shell/DownloadProgressDialog", props: { title: "Downloading", cancelText: "Cancel" } },
                { tag: "add profile", name: "addProfileDialog",
                  view: "qrc:/Vantrel/Shell/AddProfileDialog",
                  props: { title: "Add profile", prefix: "Add", url: "https://example.test/a", suffix: "?" } },
            ]
        }
        function test_shellDialogsFollowTheTypeScaleAndDimInBothThemes(data) {
            try {
                for (const dark of [false, true]) {
                    TestHome.setTheme(dark, 1.4)
                    const before = DialogProbe.answers
                    if (data.view) DialogProbe.open(data.view, data.props, true)
                    else DialogProbe.message("Sure?", true)
                    let frame = null
                    tryVerify(() => (frame = findChild(host, data.name)) !== null && frame.height > 0)
                    const title = findChild(frame, "dialogTitle")
                    tryVerify(() => title.font.pixelSize > 30, 2000, "title at 1.4: " + title.font.pixelSize)
                    compare(title.font.pixelSize, Theme.titleLarge.pixelSize)
                    const scrim = findChild(host, "dialogScrim")
                    verify(scrim.visible)
                    compare([scrim.color.r, scrim.color.g, scrim.color.b], [0, 0, 0], "dark " + dark)
                    fuzzyCompare(scrim.color.a, 0.38, 0.003, "dark " + dark)
                    mouseClick(root, 5, 5)
                    tryCompare(DialogProbe, "answers", before + 1)
                    tryVerify(() => !host.visible)
                }
            } finally {
                TestHome.setTheme(false, 1)
            }
        }

        // The dialog the host shows for the newest request, once it is open.
        function waitForDialog() {
            let dialog = null
            tryVerify(() => {
                const view = findChild(host, "dialogView")
                dialog = view ? view.item : null
                return dialog !== null && dialog.opened
            })
            return dialog
        }
    }
}
