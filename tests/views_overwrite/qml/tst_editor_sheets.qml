import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Shell
import Vantrel.Widgets
import Vantrel.Overwrite
import Vantrel.Test

// The group and rule editor sheets: their pages change with the fade and
// slide, info buttons speak through the app's message dialog, the group type
// is picked in the titled options dialog, a stored rule can be deleted from
// its form, and the target picker keeps its section headers.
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
            property string profileId: "1"
            Navigator { id: pages; anchors.fill: parent; home: Component { CustomRulesView { profileId: rulesFixture.profileId } } }
            id: rulesFixture
            DialogHost { objectName: "host"; anchors.fill: parent; z: 1000 }
        }
    }
    Component {
        id: wrapped
        Item {
            width: 300
            height: 200
            property alias route: route
            Route { id: route; page: body; Item { id: body; objectName: "pageBody"; anchors.fill: parent } }
            FadeAndSlideTransition { id: motion; navigator: stack }
            StackView { id: stack; visible: false }
            function wrap() { return motion.wrap(route) }
        }
    }

    TestCase {
        name: "EditorSheets"
        when: windowShown

        function init() { OverwriteHome.seed("custom") }

        // The editor sheet of `id` on the view, once it is up.
        function openSheet(fixture, viewName, id) {
            let view = null
            tryVerify(() => (view = findChild(fixture.navigator, viewName)) !== null)
            const sheet = view.openEditor(id)
            tryCompare(sheet, "progress", 1)
            return sheet
        }
        function question(fixture) {
            let pane = null
            tryVerify(() => (pane = findChild(fixture, "messageDialog")) !== null, 5000, "no question")
            return pane
        }
        function noQuestion(fixture) { tryVerify(() => findChild(fixture, "messageDialog") === null) }

        function test_pagesChangeWithTheFadeAndSlide_data() {
            return [
                { tag: "group editor", home: groupsHome, view: "customProxyGroupsView", id: "9001",
                  deeper: content => content.openNames("proxies") },
                { tag: "rule editor", home: rulesHome, view: "customRulesView", id: "9101",
                  deeper: content => content.pick("target") },
            ]
        }
        function test_pagesChangeWithTheFadeAndSlide(data) {
            const fixture = createTemporaryObject(data.home, root)
            const content = openSheet(fixture, data.view, data.id).contentItem
            const pages = content.navigator
            const home = pages.currentItem
            verify(findChild(home, "fadeAndSlide") !== null, "the first page is wrapped too")
            compare(content.motion.duration, 400)

            data.deeper(content)
            const top = pages.currentItem
            verify(top !== home)
            verify(findChild(top, "fadeAndSlide") !== null)
            // Under way: the new page is still coming in and the form still being covered.
            verify(pages.busy)
            verify(top.animation < 1)
            tryCompare(pages, "busy", false)
            compare(top.animation, 1)
            compare(home.secondaryAnimation, 1)
            compare(findChild(home, "coverFade").opacity, 0)

            // Back: the page leaves the same way and the form comes back.
            verify(pages.popPage(undefined))
            verify(home.secondaryAnimation > 0)
            tryCompare(pages, "busy", false)
            compare(pages.currentItem, home)
            compare(home.secondaryAnimation, 0)
            compare(findChild(home, "coverFade").opacity, 1)
            compare(findChild(home, "fadeAndSlide").opacity, 1)
        }

        function test_halfwayValues() {
            const fixture = createTemporaryObject(wrapped, root)
            const wrapper = fixture.wrap()
            const route = fixture.route
            const body = findChild(route, "pageBody")
            let inside = false
            for (let p = body.parent; p; p = p.parent) inside = inside || p === wrapper
            verify(inside, "the page moved into the wrapper")
            // Half covered by a new page: almost invisible.
            route.secondaryAnimation = 0.5
            verify(findChild(route, "coverFade").opacity < 0.05)
            route.secondaryAnimation = 0
            // Half way in: still nearly transparent, and short of its place.
            route.animation = 0
            route.animation = 0.5
            verify(wrapper.forward)
            verify(wrapper.opacity < 0.1)
            verify(body.mapToItem(route, 0, 0).x > 0)
            route.animation = 1
            compare(wrapper.opacity, 1)
            compare(body.mapToItem(route, 0, 0).x, 0)
            verify(!wrapper.forward, "it leaves backward")
        }

        // Without the profile's names (no core here) every rule target is
        // unknown, so the rule form marks its target with the info button.
        function test_infoButtonsUseTheAppsMessageDialog_data() {
            return [
                { tag: "invalid target", home: rulesHome, view: "customRulesView", id: "9104", members: false,
                  button: "infoMessageButton", text: "Removed group is an invalid policy", cancel: true },
                { tag: "include-all tip", home: groupsHome, view: "customProxyGroupsView", id: "9003", members: true,
                  button: "includeAllTip", cancel: false,
                  text: "Import all proxies not containing proxy groups, additional proxy groups can be added below" },
            ]
        }
        function test_infoButtonsUseTheAppsMessageDialog(data) {
            const fixture = createTemporaryObject(data.home, root)
            const content = openSheet(fixture, data.view, data.id).contentItem
            if (data.members) {
                content.openNames("proxies")
                tryCompare(content.navigator, "busy", false)
            }
            const page = content.navigator.currentItem.page
            let button = null
            tryVerify(() => (button = findChild(page, data.button)) !== null && button.visible)
            verify(Qt.colorEqual(button.contentItem.color, data.members ? Scheme.onSurfaceVariant : Scheme.error))
            mouseClick(button)
            const pane = question(fixture)
            compare(findChild(pane, "dialogText").text, data.text)
            compare(findChild(pane, "dialogCancel").visible, data.cancel)
            mouseClick(findChild(pane, "dialogConfirm"))
            noQuestion(fixture)
            verify(!content.editor.changed)
        }

        function test_typeIsPickedInTheTitledOptionsDialog() {
            const fixture = createTemporaryObject(groupsHome, root)
            const content = openSheet(fixture, "customProxyGroupsView", "9001").contentItem
            const form = content.navigator.currentItem.page
            compare(content.editor.typeName, "Selector")
            const row = findChild(form, "typeRow")
            row.pressed()
            let dialog = null
            tryVerify(() => (dialog = findChild(form, "groupTypeDialog")) !== null)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Proxy type")
            compare(dialog.options, ["Selector", "URLTest", "Fallback", "LoadBalance", "Relay"])
            compare(dialog.value, "Selector")
            mouseClick(findChild(dialog, "option1") || findChild(dialog.contentItem, "option1"))
            compare(content.editor.typeName, "URLTest")
            tryVerify(() => findChild(form, "groupTypeDialog") === null)

            // Closed without a choice: nothing changes.
            row.pressed()
            tryVerify(() => (dialog = findChild(form, "groupTypeDialog")) !== null)
            tryCompare(dialog, "opened", true)
            dialog.close()
            tryVerify(() => findChild(form, "groupTypeDialog") === null)
            compare(content.editor.typeName, "URLTest")
        }

        function test_deleteRowsAreInTheErrorColourAndOnlyForStoredEntries_data() {
            return [
                { tag: "stored group", home: groupsHome, view: "customProxyGroupsView", id: "9001", row: "deleteGroupRow", shown: true },
                { tag: "new group", home: groupsHome, view: "customProxyGroupsView", id: "", row: "deleteGroupRow", shown: false },
                { tag: "stored rule", home: rulesHome, view: "customRulesView", id: "9103", row: "deleteRuleRow", shown: true },
                { tag: "new rule", home: rulesHome, view: "customRulesView", id: "", row: "deleteRuleRow", shown: false },
            ]
        }
        function test_deleteRowsAreInTheErrorColourAndOnlyForStoredEntries(data) {
            const fixture = createTemporaryObject(data.home, root)
            const content = openSheet(fixture, data.view, data.id).contentItem
            const row = findChild(content.navigator.currentItem.page, data.row)
            compare(row.visible, data.shown)
            verify(Qt.colorEqual(row.titleColor, Scheme.error))
        }

        function test_deletingAStoredRuleAsksThenRemovesItAndCloses() {
            const fixture = createTemporaryObject(rulesHome, root)
            const sheet = openSheet(fixture, "customRulesView", "9103")
            let closed = false
            sheet.closed.connect(() => closed = true)
            compare(OverwriteHome.ruleLine(9103), "DOMAIN-KEYWORD,tracker,REJECT")
            const row = findChild(sheet.contentItem.navigator.currentItem.page, "deleteRuleRow")

            // Cancel keeps the rule and the sheet.
            row.pressed()
            let pane = question(fixture)
            compare(findChild(pane, "dialogText").text, "Are you sure you want to delete the current Rule?")
            mouseClick(findChild(pane, "dialogCancel"))
            noQuestion(fixture)
            verify(!closed)
            compare(OverwriteHome.ruleLine(9103), "DOMAIN-KEYWORD,tracker,REJECT")

            row.pressed()
            pane = question(fixture)
            mouseClick(findChild(pane, "dialogConfirm"))
            tryVerify(() => closed)
            compare(OverwriteHome.ruleLine(9103), "")
            noQuestion(fixture)
        }

        function test_targetPickerKeepsItsHeadersWithoutCustomGroups() {
            const fixture = createTemporaryObject(rulesHome, root, { profileId: "2" })
            const content = openSheet(fixture, "customRulesView", "").contentItem
            content.pick("target")
            tryCompare(content.navigator, "busy", false)
            const picker = content.navigator.currentItem.page
            for (const section of ["basic", "groups", "proxies"]) {
                let header = null
                tryVerify(() => (header = findChild(picker, "header_" + section)) !== null, 3000, section)
                verify(header.visible && header.height > 0, section)
            }
            compare(findChild(picker, "header_groups").info.label, "Rule target")
            compare(findChild(picker, "pick_Proxy"), null)
            verify(findChild(picker, "pick_DIRECT") !== null)
        }
    }
}
