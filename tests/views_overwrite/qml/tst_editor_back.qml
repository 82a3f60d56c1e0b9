import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Shell
import Vantrel.Widgets
import Vantrel.Overwrite
import Vantrel.Test

// Back on an open group or rule editor goes to the sheet, as a side sheet and
// as the mobile layout's bottom sheet: a page of the sheet's own goes back
// first, then a changed editor asks whether to save. Confirm stores the edit
// and closes; Cancel closes and stores nothing.
Item {
    id: root
    width: 1040
    height: 760

    Component {
        id: groupsHome
        Item {
            anchors.fill: parent
            property alias navigator: pages
            Navigator { id: pages; anchors.fill: parent; home: Component { CustomProxyGroupsView { profileId: "1" } } }
            DialogHost { objectName: "host"; anchors.fill: parent; z: 1000 }
        }
    }
    Component {
        id: rulesHome
        Item {
            anchors.fill: parent
            property alias navigator: pages
            Navigator { id: pages; anchors.fill: parent; home: Component { CustomRulesView { profileId: "1" } } }
            DialogHost { objectName: "host"; anchors.fill: parent; z: 1000 }
        }
    }

    TestCase {
        name: "EditorBack"
        when: windowShown

        function init() { OverwriteHome.seed("custom") }
        function cleanup() { TestHome.setViewSize(1040, 760) }

        // The question the dialog host shows, once it shows.
        function question(fixture) {
            let pane = null
            tryVerify(() => (pane = findChild(fixture, "messageDialog")) !== null, 5000, "no question")
            return pane
        }

        function test_backGoesToTheSheet_data() {
            const group = {
                home: groupsHome, view: "customProxyGroupsView", id: "9001",
                edit: editor => editor.name = "Proxy renamed",
                deeper: sheet => sheet.openNames("proxies"),
                stored: () => OverwriteHome.groupName(9001),
                before: "Proxy", after: "Proxy renamed",
            }
            const rule = {
                home: rulesHome, view: "customRulesView", id: "9101",
                edit: editor => editor.content = "renamed.example.com",
                deeper: sheet => sheet.pick("target"),
                stored: () => OverwriteHome.ruleLine(9101),
                before: "DOMAIN-SUFFIX,video.example.com,Streaming", after: "DOMAIN-SUFFIX,renamed.example.com,Streaming",
            }
            return [
                Object.assign({ tag: "group, side sheet", width: 1040 }, group),
                Object.assign({ tag: "group, bottom sheet", width: 500 }, group),
                Object.assign({ tag: "rule, side sheet", width: 1040 }, rule),
                Object.assign({ tag: "rule, bottom sheet", width: 500 }, rule),
            ]
        }
        // Opens the editor of `data.id` and edits it; gives the sheet and
        // whether it closed.
        function openEdited(data, navigator) {
            let view = null
            tryVerify(() => (view = findChild(navigator, data.view)) !== null)
            const sheet = view.openEditor(data.id)
            tryCompare(sheet, "progress", 1)
            const opened = { sheet: sheet, closed: false }
            sheet.closed.connect(() => opened.closed = true)
            data.edit(sheet.contentItem.editor)
            verify(sheet.contentItem.editor.changed)
            return opened
        }

        function test_backGoesToTheSheet(data) {
            TestHome.setViewSize(data.width, 760)
            const fixture = createTemporaryObject(data.home, root)
            const navigator = fixture.navigator
            compare(data.stored(), data.before)
            let opened = openEdited(data, navigator)
            const content = opened.sheet.contentItem

            // A page of the sheet's own goes back first, asking nothing.
            data.deeper(content)
            tryCompare(content.navigator, "depth", 2)
            tryCompare(content.navigator, "busy", false)
            verify(navigator.maybePop())
            tryCompare(content.navigator, "depth", 1)
            wait(50)
            verify(findChild(fixture, "messageDialog") === null)
            verify(!opened.closed)
            compare(opened.sheet.progress, 1)

            // On the form, the editor asks; Cancel drops the edit and closes.
            verify(navigator.maybePop())
            let pane = question(fixture)
            compare(findChild(pane, "dialogText").text, "Data changes detected, do you want to save?")
            verify(!opened.closed)
            mouseClick(findChild(pane, "dialogCancel"))
            tryVerify(() => opened.closed)
            compare(data.stored(), data.before)

            // Edited again, Confirm stores the edit and closes the sheet.
            tryVerify(() => findChild(fixture, "messageDialog") === null)
            opened = openEdited(data, navigator)
            verify(navigator.maybePop())
            pane = question(fixture)
            mouseClick(findChild(pane, "dialogConfirm"))
            tryVerify(() => opened.closed)
            compare(data.stored(), data.after)
        }
    }
}
