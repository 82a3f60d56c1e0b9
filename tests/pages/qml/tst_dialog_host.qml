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

    DialogHost {
        id: host
        anchors.fill: parent
        backdrop: page
    }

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
