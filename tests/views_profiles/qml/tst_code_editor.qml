import QtQuick
import QtTest
import Vantrel.Profiles

// The code editor page as a user drives it: the mouse and keys in the text,
// the context menu and the find bar.
Item {
    id: root
    width: 800
    height: 600

    readonly property string profileText: "proxies:\n  - name: a\n  - name: b\nproxy-groups:\n  - name: Proxy\n"

    Component {
        id: editable
        EditorPage { anchors.fill: parent; title: "Home"; saveAction: (title, text) => {} }
    }
    Component {
        id: readOnly
        EditorPage { anchors.fill: parent; title: "Preview" }
    }

    TestCase {
        name: "CodeEditor"
        when: windowShown

        function open(component) {
            const page = createTemporaryObject(component, root, { content: root.profileText })
            const area = findChild(page, "editorText")
            tryVerify(() => page.editor.loaded)
            waitForRendering(area)
            return page
        }
        // The middle of the place at a text offset, in the text view.
        function pointAt(area, offset) {
            const r = area.positionToRectangle(offset)
            return Qt.point(r.x + 1, r.y + r.height / 2)
        }

        function test_typingEnablesSaveAndUndoTakesItBack() {
            const page = open(editable)
            const area = page.textArea
            const end = pointAt(area, 8)
            mouseClick(area, end.x, end.y)
            verify(area.activeFocus)
            compare(area.cursorPosition, 8)
            keyClick("x")
            keyClick("y")
            compare(page.editor.text().split("\n")[0], "proxies:xy")
            verify(page.editor.saveEnabled)
            verify(page.editor.canUndo)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(page.editor.text(), root.profileText)
            verify(!page.editor.saveEnabled)
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            verify(page.editor.saveEnabled)
            // The popup menu's undo reaches the same history.
            page.editor.undo()
            verify(!page.editor.canUndo)
        }

        function test_dragSelectsAndTheMenuActsOnTheSelection() {
            const page = open(editable)
            const area = page.textArea
            const from = pointAt(area, 13)   // "  - |name: a"
            const to = pointAt(area, 26)     // "  - n|ame: b"
            mousePress(area, from.x, from.y)
            mouseMove(area, (from.x + to.x) / 2, to.y)
            mouseMove(area, to.x, to.y)
            mouseRelease(area, to.x, to.y)
            compare(area.selectedText, "name: a\n  - n")

            const menu = findChild(page, "editorContextMenu")
            mouseClick(area, to.x, to.y, Qt.RightButton)
            tryVerify(() => menu.opened)
            compare(menu.entries, ["copy", "paste", "cut", "selectAll"])
            const selectAll = menu.itemAt(3)
            verify(selectAll.visible)
            mouseClick(selectAll)
            tryVerify(() => !menu.visible)
            compare(area.selectedText, root.profileText)
            // Everything selected: no "Select all" any more.
            mouseClick(area, to.x, to.y, Qt.RightButton)
            tryVerify(() => menu.opened)
            compare(menu.entries, ["copy", "paste", "cut"])
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_ctrlFFindsTheSelectedWordAndEnterMovesOn() {
            const page = open(editable)
            const area = page.textArea
            const word = pointAt(area, 26)   // inside the second "name"
            mouseDoubleClickSequence(area, word.x, word.y)
            compare(area.selectedText, "name")
            keyClick(Qt.Key_F, Qt.ControlModifier)
            const panel = findChild(page, "findPanel")
            const input = findChild(panel, "findInput")
            tryVerify(() => panel.visible && input.activeFocus)
            // Its row is laid out at the next frame.
            waitForRendering(panel)
            compare(page.editor.findPattern, "name")
            compare(findChild(panel, "findResult").text, "2/3")
            compare(area.selectedText, "name")
            compare(area.selectionStart, root.profileText.indexOf("name", 20))
            keyClick(Qt.Key_Return)
            compare(findChild(panel, "findResult").text, "3/3")
            compare(area.selectionStart, root.profileText.lastIndexOf("name"))
            verify(input.activeFocus)
            // Case: "proxy" misses "Proxy" until case is ignored again.
            mouseClick(findChild(panel, "caseToggle"))
            verify(page.editor.caseSensitive)
            input.forceActiveFocus()
            input.selectAll()
            for (const c of "proxy") keyClick(c)
            compare(page.editor.findPattern, "proxy")
            compare(page.editor.matchCount, 1)
            mouseClick(findChild(panel, "caseToggle"))
            compare(page.editor.matchCount, 2)
            input.forceActiveFocus()
            keyClick("z")
            compare(findChild(panel, "findResult").text, "none")
            verify(!findChild(panel, "findNext").enabled)
            mouseClick(findChild(panel, "findClose"))
            tryVerify(() => !panel.visible)
        }

        // Wide: the input leads the one row. Mobile: the row without it, and
        // the input on a row of its own below, keeping its focus.
        function test_theFindBarPutsTheInputBelowInTheMobileLayout() {
            const page = open(editable)
            page.openFind()
            const panel = findChild(page, "findPanel")
            const input = findChild(panel, "findInput")
            const result = findChild(panel, "findResult")
            const close = findChild(panel, "findClose")
            tryVerify(() => panel.visible && input.activeFocus)
            waitForRendering(panel)
            compare(panel.height, 52 + 8)
            const inputBox = input.mapToItem(panel, 0, 0, input.width, input.height)
            const resultBox = result.mapToItem(panel, 0, 0, result.width, result.height)
            verify(inputBox.x + inputBox.width + 12 <= resultBox.x)
            verify(Math.abs((inputBox.y + inputBox.height / 2) - (resultBox.y + resultBox.height / 2)) <= 1)
            verify(inputBox.width <= 360)

            panel.mobile = true
            waitForRendering(panel)
            compare(panel.height, 104 + 8)
            const closeBox = close.mapToItem(panel, 0, 0, close.width, close.height)
            const below = input.mapToItem(panel, 0, 0, input.width, input.height)
            const resultNow = result.mapToItem(panel, 0, 0, result.width, result.height)
            compare(resultNow.x, 16)
            verify(below.y >= closeBox.y + closeBox.height + 12)
            verify(below.y + below.height <= panel.height - 8)
            verify(below.width > 360)  // the whole row, not squeezed beside the buttons
            verify(input.activeFocus)
        }

        function test_readOnlyTextSelectsButDoesNotChange() {
            const page = open(readOnly)
            const area = page.textArea
            verify(!findChild(page, "editorSave").visible)
            const end = pointAt(area, 8)
            mouseClick(area, end.x, end.y)
            keyClick("x")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Return)
            compare(page.editor.text(), root.profileText)
            // Nothing selected: no menu at all.
            const menu = findChild(page, "editorContextMenu")
            mouseClick(area, end.x, end.y, Qt.RightButton)
            wait(50)
            verify(!menu.opened)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(area.selectedText, root.profileText)
            mouseClick(area, end.x, end.y, Qt.RightButton)
            tryVerify(() => menu.opened)
            compare(menu.entries, ["copy"])
            menu.close()
        }
    }
}
