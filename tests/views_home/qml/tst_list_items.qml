import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

// Settings rows and what a tap on each kind does; the options dialog.
Item {
    id: root
    width: 800
    height: 700

    property var received: []

    Component {
        id: inputRow
        ListItem {
            width: 400
            title: "Port"
            subtitle: "7890"
            delegate: InputDelegate {
                title: "Port"
                value: "7890"
                resetValue: "7890"
                validator: text => text === "x" ? "not a port" : ""
                onChanged: text => root.received.push(text)
            }
        }
    }
    Component {
        id: switchRow
        ListItem {
            width: 400
            title: "Allow LAN"
            delegate: SwitchDelegate {
                id: flag
                value: false
                onChanged: value => { root.received.push(value); flag.value = value }
            }
        }
    }
    Component {
        id: optionsRow
        ListItem {
            width: 400
            title: "Mode"
            delegate: OptionsDelegate {
                title: "Mode"
                options: ["rule", "global", "direct"]
                value: "global"
                textBuilder: option => option.toUpperCase()
                onChanged: value => root.received.push(value)
            }
        }
    }
    Component {
        id: plainRow
        ListItem {
            width: 400
            title: "About"
            onTapped: root.received.push("tapped")
        }
    }
    Component {
        id: radioRows
        RadioGroup {
            width: 400
            groupValue: "b"
            Column {
                width: 400
                ListItem { objectName: "radioA"; width: 400; title: "A"; delegate: RadioDelegate { value: "a"; onTapped: root.received.push("a") } }
                ListItem { objectName: "radioB"; width: 400; title: "B"; delegate: RadioDelegate { value: "b"; onTapped: root.received.push("b") } }
            }
        }
    }
    Component {
        id: optionsDialog
        OptionsDialog { title: "Pick" }
    }

    Component {
        id: openHost
        Navigator {
            anchors.fill: parent
            home: Component {
                Item {
                    ListItem {
                        objectName: "domainsRow"
                        width: 400
                        title: "Domains"
                        delegate: OpenDelegate {
                            page: Component { ListInputPage { title: "Domains" } }
                            pageProperties: ({ items: ["a.test", "b.test"] })
                            onChanged: result => root.received.push(result)
                        }
                    }
                    ListItem {
                        objectName: "aboutRow"
                        y: 100
                        width: 400
                        title: "About"
                        delegate: OpenDelegate {
                            page: Component { Item { objectName: "aboutPage" } }
                            onChanged: result => root.received.push(result)
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "ListItem"
        when: windowShown

        function init() { root.received = [] }

        function openDialogOf(row) {
            waitForRendering(row)
            mouseClick(row, 20, row.height / 2)
            verify(row.opened)
            tryCompare(row.opened, "opened", true)
            return row.opened
        }

        function test_aDismissedInputDialogPassesNothing_data() {
            return [{ tag: "escape" }, { tag: "tap outside" }, { tag: "cancel" }]
        }
        function test_aDismissedInputDialogPassesNothing(data) {
            const row = createTemporaryObject(inputRow, root)
            const dialog = openDialogOf(row)
            if (data.tag === "escape") keyClick(Qt.Key_Escape)
            else if (data.tag === "tap outside") mouseClick(root, root.width - 5, root.height - 5)
            else mouseClick(findChild(dialog.footer, "cancelButton"))
            tryVerify(() => !row.opened || !row.opened.opened)
            wait(50)
            compare(root.received, [])
        }

        function test_anInputRowPassesTheSubmittedText() {
            const row = createTemporaryObject(inputRow, root)
            const dialog = openDialogOf(row)
            verify(!dialog.offersReset)  // opened on its default
            const field = findChild(dialog.contentItem, "inputField")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            keyClick("x")
            keyClick(Qt.Key_Return)
            verify(dialog.opened)  // the validator refuses it
            compare(root.received, [])
            keyClick(Qt.Key_Backspace)
            for (const c of "8080") keyClick(c)
            mouseClick(findChild(dialog.footer, "submitButton"))
            tryCompare(root.received, "length", 1)
            compare(root.received[0], "8080")
        }

        function test_aTapOnTheSwitchRowFlipsItAsTheSwitchDoes() {
            const row = createTemporaryObject(switchRow, root)
            waitForRendering(row)
            const toggle = findChild(row, "listSwitch")
            verify(toggle.visible)
            mouseClick(row, 20, row.height / 2)  // the row, not the switch
            compare(root.received, [true])
            tryCompare(toggle, "checked", true)
            mouseClick(toggle)
            compare(root.received, [true, false])
            tryCompare(toggle, "checked", false)
            mouseClick(row, 20, row.height / 2)
            compare(root.received, [true, false, true])
        }

        function test_anOptionsRowPassesTheChoiceOrNothing() {
            const row = createTemporaryObject(optionsRow, root)
            let dialog = openDialogOf(row)
            const direct = findChild(dialog.contentItem, "option2")
            compare(findChild(direct, "listTitle").text, "DIRECT")
            verify(findChild(findChild(dialog.contentItem, "option1"), "listRadio").checked)
            verify(!findChild(direct, "listRadio").checked)
            mouseClick(direct)
            tryVerify(() => !row.opened)  // closed and gone
            compare(root.received, ["direct"])

            dialog = openDialogOf(row)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !row.opened || !row.opened.opened)
            compare(root.received, ["direct"])
        }

        function test_anOpenRowPushesAFullPageAndPassesItsResult() {
            const navigator = createTemporaryObject(openHost, root)
            tryCompare(navigator, "depth", 1)
            const row = findChild(navigator, "domainsRow")
            waitForRendering(row)
            mouseClick(row)
            tryCompare(navigator, "depth", 2)  // a page, not a side sheet
            compare(navigator.sheets.count, 0)
            tryCompare(navigator, "busy", false)
            tryVerify(() => findChild(navigator.currentItem, "inputList").count === 2)
            navigator.maybePop()
            tryCompare(navigator, "depth", 1)
            tryCompare(root.received, "length", 1)
            compare(root.received[0], ["a.test", "b.test"])

            // A page closed with no value passes nothing.
            mouseClick(findChild(navigator, "aboutRow"))
            tryCompare(navigator, "depth", 2)
            tryCompare(navigator, "busy", false)
            navigator.maybePop()
            tryCompare(navigator, "depth", 1)
            wait(50)
            compare(root.received.length, 1)
        }

        function test_plainAndRadioRows() {
            const plain = createTemporaryObject(plainRow, root)
            waitForRendering(plain)
            mouseClick(plain)
            compare(root.received, ["tapped"])

            const group = createTemporaryObject(radioRows, root)
            waitForRendering(group)
            const a = findChild(group, "radioA")
            const b = findChild(group, "radioB")
            verify(!findChild(a, "listRadio").checked)
            verify(findChild(b, "listRadio").checked)
            mouseClick(a)
            mouseClick(findChild(a, "listRadio"))
            compare(root.received, ["tapped", "a", "a"])
            verify(!findChild(a, "listRadio").checked)  // the group decides
        }
    }

    Component {
        id: iconRow
        ListItem {
            width: 400
            title: "Ports"
            leading: MaterialIcon { objectName: "rowIcon"; name: "lan" }
        }
    }

    TestCase {
        name: "ListItemIcon"
        when: windowShown

        function cleanup() { TestHome.setTheme(false, 1.0) }

        // The leading icon grows with the text scale, half as fast as the text.
        function test_theLeadingIconFollowsTheTextScale_data() {
            return [{ tag: "0.8", scale: 0.8, size: 21.6 }, { tag: "1.0", scale: 1.0, size: 24 },
                    { tag: "1.4", scale: 1.4, size: 28.8 }]
        }
        function test_theLeadingIconFollowsTheTextScale(data) {
            const row = createTemporaryObject(iconRow, root)
            const icon = findChild(row, "rowIcon")
            TestHome.setTheme(false, data.scale)
            fuzzyCompare(icon.size, data.size, 0.01)
            fuzzyCompare(icon.font.pixelSize, data.size, 1)
            // A row made while the scale is in force starts at that size.
            const later = createTemporaryObject(iconRow, root)
            fuzzyCompare(findChild(later, "rowIcon").size, data.size, 0.01)
        }

        // An icon given no colour takes the scheme's, so it shows on a dark page too.
        function test_aLeadingIconWithoutAColourIsReadableInBothThemes() {
            const row = createTemporaryObject(iconRow, root)
            const icon = findChild(row, "rowIcon")
            for (const dark of [false, true]) {
                Scheme.dark = dark
                tryVerify(() => Qt.colorEqual(icon.color, Scheme.onSurfaceVariant), 1000, "dark " + dark + ": " + icon.color)
            }
            verify(icon.color.hslLightness > 0.5, "light on the dark page: " + icon.color)
            Scheme.dark = false
        }
    }

    TestCase {
        name: "OptionsDialog"
        when: windowShown

        function test_theCurrentRowIsScrolledIntoView() {
            const options = []
            for (let i = 0; i < 40; ++i) options.push("option " + i)
            const dialog = createTemporaryObject(optionsDialog, root, { options: options, value: "option 35" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            const flick = dialog.scrollView.contentItem
            const current = findChild(dialog.contentItem, "option35")
            verify(flick.contentHeight > flick.height)
            tryVerify(() => flick.contentY > 0)
            const top = current.mapToItem(flick, 0, 0).y
            verify(top >= 0 && top + current.height <= flick.height + 1, "row at " + top)
        }

        function test_aValueOutsideTheOptionsChecksNothingAndStillCloses() {
            let chosen
            const dialog = createTemporaryObject(optionsDialog, root, { options: [1, 2, 3], value: 7 })
            dialog.chosen.connect(value => chosen = value)
            dialog.open()
            tryCompare(dialog, "opened", true)
            for (let i = 0; i < 3; ++i)
                verify(!findChild(findChild(dialog.contentItem, "option" + i), "listRadio").checked)
            compare(dialog.scrollView.contentItem.contentY, 0)
            mouseClick(findChild(dialog.contentItem, "option1"))
            tryVerify(() => !dialog.opened)
            compare(chosen, 2)
        }

        function test_theContentBoxFollowsTheWindow() {
            const window = root.Window.window
            const size = Qt.size(window.width, window.height)
            const dialog = createTemporaryObject(optionsDialog, root, { options: [1] })
            compare(dialog.boxWidth, 300)
            compare(dialog.boxMaxHeight, 500)
            window.width = 320
            window.height = 400
            tryCompare(dialog, "boxWidth", 280)
            compare(dialog.boxMaxHeight, 360)
            window.width = size.width
            window.height = size.height
            tryCompare(dialog, "boxWidth", 300)
        }
    }
}
