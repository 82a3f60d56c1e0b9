import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Settings

// The theme, hot keys and on-demand pages as a user drives them.
Item {
    id: root
    width: 900
    height: 760

    Component {
        id: host
        Navigator {
            property Component page
            anchors.fill: parent
            home: page
        }
    }
    Component { id: themePage; ThemeView {} }
    Component { id: hotKeyPage; HotKeyView {} }
    Component { id: onDemandPage; OnDemandView {} }

    TestCase {
        name: "EditorPages"
        when: windowShown

        function open(component) {
            const nav = createTemporaryObject(host, root, { page: component })
            tryVerify(() => nav.currentItem && nav.currentItem.page)
            const page = nav.currentItem.page
            waitForRendering(page)
            return page
        }

        // Confirm on an untouched palette answers the colour in use, opaque:
        // listed already, so the list stays as it was.
        function test_paletteConfirmWithoutATouchStoresNothingWrong() {
            const page = open(themePage)
            const settings = page.settings
            settings.reset()
            const before = settings.cells.length
            tryVerify(() => findChild(page, "addColorButton") && findChild(page, "addColorButton").visible)
            mouseClick(findChild(page, "addColorButton"))
            const dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.picked.a, 1)
            verify(Qt.colorEqual(dialog.picked, "#7C5CF6"))
            mouseClick(findChild(dialog.footer, "paletteConfirm"))
            tryVerify(() => !page.shownDialog)
            compare(settings.cells.length, before)
            for (const cell of settings.cells) if (!cell.none) compare(cell.color.a, 1)
        }

        // Reset shows only while the values differ from the defaults; a long
        // press marks a colour and hides the add cell.
        function test_resetAndDeletionMarks() {
            const page = open(themePage)
            const settings = page.settings
            settings.reset()
            const reset = findChild(page, "themeResetButton")
            verify(!reset.visible)
            mouseClick(findChild(page, "colorCell2"))
            tryVerify(() => reset.visible)
            settings.markCell(3)
            verify(settings.deleting)
            verify(!findChild(page, "addColorCell").visible)
            verify(findChild(page, "cancelDeletionButton").visible)
            verify(!reset.visible)
            settings.cancelDeletion()
            verify(findChild(page, "addColorCell").visible)
            settings.reset()
            tryVerify(() => !reset.visible)
        }

        // Keys reach the recorder, not the page; Confirm saves; a second
        // action cannot take the same combination.
        function test_recorderTakesKeysAndRefusesAConflict() {
            const page = open(hotKeyPage)
            const dialog = page.openRecorder("start")
            tryCompare(dialog, "opened", true)
            tryVerify(() => findChild(dialog.contentItem, "keyCatcher").activeFocus)
            keyPress(Qt.Key_Control)
            keyPress(Qt.Key_Shift)
            keyPress(Qt.Key_A, Qt.ControlModifier | Qt.ShiftModifier)
            keyRelease(Qt.Key_A, Qt.ControlModifier | Qt.ShiftModifier)
            keyRelease(Qt.Key_Shift, Qt.ControlModifier)
            keyRelease(Qt.Key_Control)
            compare(dialog.recorder.modifierLabels, ["CTRL", "SHIFT"])
            compare(dialog.recorder.keyLabel, "A")
            mouseClick(findChild(dialog.footer, "hotKeyConfirm"))
            tryVerify(() => findChild(page, "hotKeyRow_start").subtitle === "CTRL SHIFT+A")
            tryVerify(() => !page.shownDialog)

            const second = page.openRecorder("view")
            tryCompare(second, "opened", true)
            tryVerify(() => findChild(second.contentItem, "keyCatcher").activeFocus)
            keyPress(Qt.Key_Shift)
            keyPress(Qt.Key_Control)
            keyPress(Qt.Key_A, Qt.ControlModifier | Qt.ShiftModifier)
            mouseClick(findChild(second.footer, "hotKeyConfirm"))
            tryVerify(() => page.shownTip && page.shownTip.opened)
            compare(page.shownTip.text, "Hotkey conflict")
            compare(findChild(page, "hotKeyRow_view").subtitle, "No HotKey")
            page.shownTip.close()
            tryVerify(() => !page.shownTip)

            const remover = page.openRecorder("start")
            tryCompare(remover, "opened", true)
            mouseClick(findChild(remover.footer, "hotKeyRemove"))
            tryVerify(() => findChild(page, "hotKeyRow_start").subtitle === "No HotKey")
            tryVerify(() => !page.shownDialog)
        }

        // The empty state with only Add; a 33rd character cannot be typed.
        function test_onDemandAddsAndCapsTheName() {
            const page = open(onDemandPage)
            verify(findChild(page, "ssidsEmpty").visible)
            verify(findChild(page, "addSsidButton").visible)
            verify(!findChild(page, "selectAllSsidsButton").visible)
            mouseClick(findChild(page, "addSsidButton"))
            const dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog.contentItem, "inputField")
            field.forceActiveFocus()
            for (let i = 0; i < 33; ++i) keyClick(Qt.Key_A)
            compare(field.text.length, 32)
            keyClick(Qt.Key_Return)
            tryCompare(page.names, "count", 1)
            tryVerify(() => !page.shownDialog)
            verify(!findChild(page, "ssidsEmpty").visible)
            compare(page.names.nameAt(0), "A".repeat(32).toLowerCase())
            page.names.toggle(0)
            tryVerify(() => findChild(page, "selectAllSsidsButton").visible)
            verify(!findChild(page, "addSsidButton").visible)
            const del = findChild(page, "deleteSsidsButton")
            tryVerify(() => del.visible && del.width > 0)
            waitForRendering(del)
            mouseClick(del)
            tryCompare(page.names, "count", 0)
            verify(findChild(page, "addSsidButton").visible)
        }
    }
}
