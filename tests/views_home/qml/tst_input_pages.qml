import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Vantrel.Widgets

// The list and map input pages: the dialog's checks, selection, reorder,
// reset and the result handed back when the page is left.
Item {
    id: root
    width: 800
    height: 700

    Component {
        id: host
        Navigator {
            anchors.fill: parent
            home: Component { Item {} }
        }
    }
    Component { id: listPage; ListInputPage { title: "Domains"; pressAndHoldInterval: 100 } }
    Component { id: mapPage; MapInputPage { title: "Hosts" } }

    TestCase {
        name: "InputPages"
        when: windowShown
        property var navigator: null
        property var route: null
        property var page: null
        property var result: undefined
        property bool closed: false

        function open(component, properties) {
            navigator = createTemporaryObject(host, root)
            closed = false
            result = undefined
            route = BaseNavigator.push(navigator.currentItem.page, component, properties)
            route.closed.connect(r => { result = r; closed = true })
            tryCompare(navigator, "busy", false)
            page = route.page
            wait(30)  // a frame: the bars lay out what changed
        }

        // An app-bar button, once the bar has laid out what the selection changed.
        function clickAction(name) {
            wait(30)  // a frame: the bars lay out what changed
            mouseClick(findChild(page, name))
        }

        function openDialog(row) {
            const dialog = page.openEditor(row)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text) keyClick(c)
        }

        function test_leavingAtOnceGivesTheListUnchanged() {
            open(listPage, { items: ["a.test", "b.test"] })
            verify(!findChild(page, "resetButton").visible)
            navigator.maybePop()
            tryVerify(() => closed)
            compare(result, ["a.test", "b.test"])
        }

        function test_valueChecksOfTheListPage() {
            open(listPage, { items: ["a.test", "b.test"] })
            let dialog = openDialog(0)
            const field = findChild(dialog.contentItem, "valueField")
            typeInto(field, "b.test")
            compare(dialog.valueError, "Current Value already exists")
            verify(findChild(dialog.contentItem, "valueError").visible)
            mouseClick(findChild(dialog.footer, "confirmButton"))
            verify(dialog.opened)  // refused
            typeInto(field, "")
            compare(dialog.valueError, "Value cannot be empty")
            typeInto(field, "a.test")  // its own value is fine
            compare(dialog.valueError, "")
            mouseClick(findChild(dialog.footer, "confirmButton"))
            tryVerify(() => !dialog || !dialog.opened)
            compare(page.model.items, ["a.test", "b.test"])

            dialog = openDialog(-1)
            typeInto(findChild(dialog.contentItem, "valueField"), "c.test")
            keyClick(Qt.Key_Return)
            tryCompare(page.model, "count", 3)
            verify(findChild(page, "resetButton").visible)
        }

        function test_keyChecksOfTheMapPage() {
            open(mapPage, { entries: [{ "key": "a", "value": "1" }, { "key": "b", "value": "2" }] })
            const dialog = openDialog(-1)
            const key = findChild(dialog.contentItem, "keyField")
            const value = findChild(dialog.contentItem, "valueField")
            verify(key.visible)
            typeInto(key, "a")
            compare(dialog.keyError, "Current Key already exists")
            typeInto(key, "")
            compare(dialog.keyError, "Key cannot be empty")
            typeInto(key, "c")
            compare(dialog.keyError, "")
            compare(dialog.valueError, "Value cannot be empty")
            typeInto(value, "3")
            mouseClick(findChild(dialog.footer, "confirmButton"))
            tryCompare(page.model, "count", 3)
            // Editing a pair may keep its key.
            const edit = openDialog(0)
            compare(edit.keyError, "")
            typeInto(findChild(edit.contentItem, "valueField"), "9")
            mouseClick(findChild(edit.footer, "confirmButton"))
            navigator.maybePop()
            tryVerify(() => closed)
            compare(result, [{ "key": "a", "value": "9" }, { "key": "b", "value": "2" }, { "key": "c", "value": "3" }])
        }

        function test_selectAllTogglesAndBackClearsTheSelectionFirst() {
            open(listPage, { items: ["1", "2", "3"] })
            // "Add" is the tonal button; "Select all" is text in the primary colour, readable in both themes.
            const add = findChild(page, "addButton")
            verify(Qt.colorEqual(add.Material.background, Scheme.secondaryContainer))
            verify(Qt.colorEqual(add.Material.foreground, Scheme.onSecondaryContainer))
            mouseClick(findChild(page, "row0").trailing)
            const selectAll = findChild(page, "selectAllButton")
            verify(selectAll.flat)
            verify(Qt.colorEqual(selectAll.Material.foreground, Scheme.primary))
            wait(500)  // two clicks, not a double click
            mouseClick(findChild(page, "row1").trailing)
            verify(page.model.isSelected(0) && page.model.isSelected(1))
            clickAction("selectAllButton")
            verify(page.model.isSelected(2))
            clickAction("selectAllButton")
            verify(!page.model.selecting)
            mouseClick(findChild(page, "row0").trailing)
            navigator.maybePop()
            verify(!page.model.selecting)
            verify(!closed)
            mouseClick(findChild(page, "row2").trailing)
            clickAction("deleteButton")
            compare(page.model.items, ["1", "2"])
        }

        function test_deletingEverythingShowsNoData() {
            open(listPage, { items: ["1"] })
            mouseClick(findChild(page, "row0").trailing)
            clickAction("deleteButton")
            compare(page.model.count, 0)
            navigator.maybePop()
            tryVerify(() => closed)
            compare(result, [])
        }

        function test_dragTheFirstRowToTheEnd() {
            open(listPage, { items: ["1", "2", "3"] })
            const list = findChild(page, "inputList")
            const first = findChild(page, "row0")
            const last = findChild(page, "row2")
            const start = first.mapToItem(list, 40, first.height / 2)
            const end = last.mapToItem(list, 40, last.height / 2 + 4)
            // The dragged image lifts to 1.02 through an eased animation, not at once.
            const image = findChild(page, "dragImage")
            const lifts = []
            const recordLift = () => lifts.push(image.scale)
            image.scaleChanged.connect(recordLift)
            mousePress(list, start.x, start.y)
            wait(250)  // a long press starts the drag
            mouseMove(list, start.x, (start.y + end.y) / 2, -1, Qt.LeftButton)
            tryCompare(image, "scale", 1.02)
            image.scaleChanged.disconnect(recordLift)
            verify(lifts.some(s => s > 1 && s < 1.02), "no eased lift: " + lifts)
            mouseMove(list, end.x, end.y, -1, Qt.LeftButton)
            mouseRelease(list, end.x, end.y)
            compare(page.model.items, ["2", "3", "1"])
        }

        function test_resetAsksFirst() {
            open(listPage, { items: ["1", "2"] })
            page.model.addOrEdit(-1, "3")
            const dialog = page.confirmReset()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "cancelButton"))
            compare(page.model.count, 3)
            const again = page.confirmReset()
            tryCompare(again, "opened", true)
            mouseClick(findChild(again.footer, "confirmButton"))
            compare(page.model.items, ["1", "2"])
        }
    }

    Component {
        id: inputDialog
        InputDialog { title: "Port" }
    }
    Component {
        id: addDialog
        AddDialog { title: "Hosts"; hasKey: true; keyLabel: "Key"; valueLabel: "Value" }
    }

    TestCase {
        name: "InputDialog"
        when: windowShown

        function test_firstActionIsResetOnlyForAChangedValue() {
            const changed = createTemporaryObject(inputDialog, root, { value: "7890", resetValue: "27890" })
            verify(changed.offersReset)
            let answer = null
            changed.submitted.connect(text => answer = text)
            changed.open()
            tryCompare(changed, "opened", true)
            mouseClick(findChild(changed.footer, "resetButton"))
            compare(answer, "27890")

            const same = createTemporaryObject(inputDialog, root, { value: "27890", resetValue: "27890" })
            verify(!same.offersReset)
            const none = createTemporaryObject(inputDialog, root, { value: "x" })
            verify(!none.offersReset)
        }

        // A field keeps its label while it holds text: on the outline's top
        // edge, not as a placeholder that the text hides.
        function test_filledFieldsKeepTheirLabels() {
            const input = createTemporaryObject(inputDialog, root, { value: "8080", labelText: "Port" })
            input.open()
            tryCompare(input, "opened", true)
            const field = findChild(input.contentItem, "inputField")
            const label = findChild(field, "fieldLabel")
            verify(label.visible)
            compare(label.text, "Port")
            verify(field.labelRaised)
            verify(label.y < 0, "on the outline: " + label.y)
            input.close()

            const entry = createTemporaryObject(addDialog, root, { keyValue: "example.com", valueValue: "127.0.0.1" })
            entry.open()
            tryCompare(entry, "opened", true)
            for (const [name, text] of [["keyField", "Key"], ["valueField", "Value"]]) {
                const f = findChild(entry.contentItem, name)
                const l = findChild(f, "fieldLabel")
                verify(l.visible && l.text === text && f.labelRaised, name)
            }
            // Emptied and unfocused, the label sits inside the field again.
            const key = findChild(entry.contentItem, "keyField")
            key.text = ""
            key.focus = false
            findChild(entry.contentItem, "valueField").forceActiveFocus()
            tryVerify(() => !key.labelRaised)
            const keyLabel = findChild(key, "fieldLabel")
            tryVerify(() => keyLabel.y > 0)
            entry.close()
        }

        // A field starts at one line and grows with its wrapped text up to
        // five lines in the input dialog and three in the add dialog; beyond
        // that its text scrolls inside the outline. Enter still submits.
        function test_fieldsGrowToTheirLineLimit_data() {
            const words = n => Array(n).fill("example.com").join(" ")
            // `lines` 0: more than one and fewer than the limit.
            return [
                { tag: "input, one line", dialog: "input", field: "inputField", text: "8080", lines: 1, cap: 5 },
                { tag: "input, a few lines", dialog: "input", field: "inputField", text: words(8), lines: 0, cap: 5 },
                { tag: "input, capped at five", dialog: "input", field: "inputField", text: words(80), lines: 5, cap: 5 },
                { tag: "add key, capped at three", dialog: "add", field: "keyField", text: words(80), lines: 3, cap: 3 },
                { tag: "add value, one line", dialog: "add", field: "valueField", text: "127.0.0.1", lines: 1, cap: 3 },
                { tag: "add value, capped at three", dialog: "add", field: "valueField", text: words(80), lines: 3, cap: 3 },
            ]
        }
        function test_fieldsGrowToTheirLineLimit(data) {
            const props = data.dialog === "input" ? { value: data.text, labelText: "URL" }
                        : data.field === "keyField" ? { keyValue: data.text, valueValue: "v" }
                        : { keyValue: "k", valueValue: data.text }
            const dialog = createTemporaryObject(data.dialog === "input" ? inputDialog : addDialog, root, props)
            let answer = null
            dialog.answered.connect(a => answer = a)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog.contentItem, data.field)
            waitForRendering(field)
            if (data.lines > 0) compare(field.shownLines, data.lines, "lines shown")
            else verify(field.shownLines > 1 && field.shownLines < data.cap, "lines shown: " + field.shownLines)
            compare(field.text, data.text)
            const flick = field.textArea.parent.parent
            compare(flick.contentHeight > flick.height + 1, data.text.length > 500, "scrolls inside the outline")
            if (data.field !== "keyField") {
                field.forceActiveFocus()
                keyClick(Qt.Key_Return)
                tryVerify(() => answer !== null)
                compare(data.dialog === "input" ? answer : answer.value, data.text, "Enter submits the text unbroken")
            }
        }

        function findScrim(item) {
            if (!item) return null
            if (item.objectName === "dialogScrim") return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findScrim(item.children[i])
                if (found) return found
            }
            return null
        }

        // The page behind a dialog darkens in both themes (the style's own dim
        // colour is a light grey in the dark theme).
        function test_theScrimDarkensThePageInBothThemes() {
            for (const theme of [Material.Light, Material.Dark]) {
                const dialog = createTemporaryObject(inputDialog, root, { value: "8080" })
                dialog.Material.theme = theme
                dialog.open()
                tryCompare(dialog, "opened", true)
                const scrim = findScrim(dialog.parent)
                verify(scrim !== null, "the dialog has its scrim")
                compare(Qt.colorEqual(scrim.color, Qt.rgba(0, 0, 0, 0.38)), true, "black at 38 %: " + scrim.color)
                dialog.close()
                tryCompare(dialog, "visible", false)
            }
        }
    }
}
