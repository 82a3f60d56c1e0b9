import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Overwrite
import Vantrel.Test

// The override page as a user drives it: the mode cards store the mode, the
// chosen script tapped again is cleared, a selection swaps the header's
// buttons, and the dialog's rule lands in the list.
Item {
    id: root
    width: 800
    height: 700

    Component {
        id: pageComponent
        Navigator { anchors.fill: parent; home: Component { OverwriteView { profileId: "1" } } }
    }

    TestCase {
        name: "OverwriteView"
        when: windowShown

        function initTestCase() { OverwriteHome.seed("standard") }

        function openPage(mode) {
            const navigator = createTemporaryObject(pageComponent, root)
            tryVerify(() => findChild(navigator, "overwriteView") !== null)
            const page = findChild(navigator, "overwriteView")
            page.pageModel.setType(mode)
            tryCompare(page.pageModel, "overwriteType", mode)
            return page
        }

        function test_modeCardsStoreTheModeAndShowItsEditor() {
            const page = openPage("standard")
            tryVerify(() => findChild(page, "standardContent") !== null)
            mouseClick(findChild(page, "mode_script"))
            tryVerify(() => OverwriteHome.overwriteType() === "script")
            tryVerify(() => findChild(page, "scriptContent") !== null)
            compare(findChild(page, "modeDesc").text,
                    "Script mode, use external extension scripts, provide one-click override configuration capability")
            mouseClick(findChild(page, "mode_custom"))
            tryCompare(page.pageModel, "overwriteType", "custom")
            compare(OverwriteHome.overwriteType(), "custom")
        }

        function test_theChosenScriptTappedAgainIsCleared() {
            const page = openPage("script")
            tryVerify(() => findChild(page, "script_11") !== null)
            const chosen = findChild(page, "script_11")
            if (OverwriteHome.scriptId() !== "11") mouseClick(chosen)
            tryCompare(page.pageModel, "scriptId", "11")
            mouseClick(chosen)
            tryCompare(page.pageModel, "scriptId", "")
            compare(OverwriteHome.scriptId(), "")
            mouseClick(findChild(page, "script_12"))
            tryCompare(page.pageModel, "scriptId", "12")
        }

        function test_aSelectionSwapsTheHeadersButtons() {
            const page = openPage("standard")
            tryVerify(() => findChild(page, "standardContent") !== null)
            const list = findChild(page, "standardContent")
            tryVerify(() => list.rulesModel.count >= 7)
            const add = findChild(list.headerItem, "addRuleButton")
            verify(add.visible)
            tryVerify(() => list.itemAtIndex(0) !== null)
            mouseClick(findChild(list.itemAtIndex(0), "rowCheckBox"))
            compare(list.rulesModel.selectionCount, 1)
            verify(!add.visible)
            verify(findChild(list.headerItem, "deleteRulesButton").visible)
            verify(findChild(list.headerItem, "selectAllButton").visible)
            mouseClick(findChild(list.headerItem, "selectAllButton"))
            compare(list.rulesModel.selectionCount, list.rulesModel.count)
            mouseClick(findChild(list.headerItem, "selectAllButton"))
            compare(list.rulesModel.selectionCount, 0)
            verify(add.visible)
        }

        function test_theDialogsRuleGoesFirst() {
            const page = openPage("standard")
            tryVerify(() => findChild(page, "standardContent") !== null)
            const list = findChild(page, "standardContent")
            tryVerify(() => list.rulesModel.count >= 7)
            const before = OverwriteHome.addedRules()
            const dialog = list.openEditor("")
            tryCompare(dialog, "opened", true)
            dialog.editor.submit()  // no content yet: refused
            compare(dialog.editor.contentError, "Content cannot be empty")
            verify(dialog.visible)
            dialog.editor.content = "new.example"
            dialog.editor.target = "reject"
            dialog.editor.submit()
            tryCompare(list.rulesModel, "count", before + 1)
            compare(OverwriteHome.addedRules(), before + 1)
            // The row at the top once the list has laid out the new one.
            tryVerify(() => list.itemAtIndex(0) !== null
                            && findChild(list.itemAtIndex(0), "ruleContent").text === "new.example")
        }
    }
}
