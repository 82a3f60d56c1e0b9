import QtQuick
import QtTest
import Vantrel.Widgets
import Vantrel.Profiles
import Vantrel.Test

// The profiles page over the seeded profiles: how the edit form opens in
// each layout, and cards that keep their text inside at any text scale.
Item {
    id: root
    width: 1040
    height: 760

    Component {
        id: host
        Navigator { anchors.fill: parent; home: Component { ProfilesView {} } }
    }

    Component {
        id: lone
        ProfileItem { width: 320; height: 120; profileId: "9"; label: "Lone"; isUrl: true }
    }

    TestCase {
        name: "ProfilesPage"
        when: windowShown

        function initTestCase() { TestHome.seedProfiles() }
        function cleanup() {
            TestHome.setViewSize(1040, 760)
            TestHome.setTheme(false, 1.0)
        }

        function openPage() {
            const navigator = createTemporaryObject(host, root)
            const page = navigator.currentItem.page
            tryCompare(page.model, "count", 4)
            return navigator
        }
        function card(navigator, id) {
            let found = null
            tryVerify(() => (found = findChild(navigator, "profileItem_" + id)) !== null)
            return found
        }

        function test_editIsASideSheetWhenWideAndAPageWhenNarrow() {
            TestHome.setViewSize(1200, 760)
            let navigator = openPage()
            const sheet = card(navigator, "1").openEdit()
            compare(navigator.depth, 1)
            compare(navigator.sheets.count, 1)
            compare(sheet.contentItem.objectName, "editProfileView")
            tryCompare(sheet, "progress", 1)
            compare(sheet.contentItem.type, "sideSheet")
            compare(findChild(sheet.contentItem, "nameField").text, "Home subscription")
            // Back with nothing pending closes the sheet.
            let closed = false
            sheet.closed.connect(() => closed = true)
            navigator.maybePop()
            tryVerify(() => closed)

            TestHome.setViewSize(420, 760)
            navigator = openPage()
            const route = card(navigator, "1").openEdit()
            compare(navigator.depth, 2)
            compare(navigator.sheets.count, 0)
            compare(route.page.type, "page")
        }

        function test_theFileEditorCoversTheSheetAndBackLeavesItFirst() {
            TestHome.setViewSize(1200, 760)
            const navigator = openPage()
            const sheet = card(navigator, "1").openEdit()
            tryCompare(sheet, "progress", 1)
            const form = sheet.contentItem
            form.editFile()
            compare(navigator.depth, 2)
            const editorRoute = navigator.currentItem
            verify(editorRoute.z > sheet.z)
            tryCompare(editorRoute.page.editor, "loaded", true)
            // The unchanged text leaves the editor without a question; the sheet stays.
            navigator.maybePop()
            tryCompare(navigator, "depth", 1)
            compare(navigator.sheets.count, 1)
            compare(form.editorRoute, null)
            let closed = false
            sheet.closed.connect(() => closed = true)
            navigator.maybePop()
            tryVerify(() => closed)
        }

        // While the profile updates, the spinner takes the menu's place and
        // the update button is off; the menu comes back after.
        function test_theMenuGivesWayToTheSpinnerWhileUpdating() {
            const item = createTemporaryObject(lone, root)
            tryVerify(() => findChild(item, "cardMenuButton") !== null)
            verify(findChild(item, "cardProgress") === null)
            item.updating = true
            tryVerify(() => findChild(item, "cardProgress") !== null && findChild(item, "cardMenuButton") === null)
            verify(!findChild(item, "cardUpdateButton").enabled)
            item.updating = false
            tryVerify(() => findChild(item, "cardMenuButton") !== null && findChild(item, "cardProgress") === null)
            verify(findChild(item, "cardUpdateButton").enabled)
        }

        // The page opens again where it was left.
        function test_thePageKeepsItsScrollPosition() {
            root.height = 300
            TestHome.setViewSize(420, 300)
            let navigator = openPage()
            let grid = findChild(navigator, "profilesGrid")
            tryVerify(() => grid.contentHeight > grid.height)
            mouseWheel(grid, grid.width / 2, grid.height / 2, 0, -120)
            tryVerify(() => !grid.moving && grid.contentY > grid.originY - grid.topMargin)
            const left = grid.contentY
            navigator.destroy()
            navigator = openPage()
            grid = findChild(navigator, "profilesGrid")
            tryVerify(() => Math.abs(grid.contentY - left) < 1)
            mouseWheel(grid, grid.width / 2, grid.height / 2, 0, 1200)
            tryVerify(() => !grid.moving && grid.contentY === grid.originY - grid.topMargin)
            root.height = 760
        }

        // An edited file waiting to be saved: back and a tap beside the
        // sheet ask first, as back on the page does, instead of dropping it.
        function test_theSheetKeepsAnUnsavedFileOnBackAndTapBeside() {
            TestHome.setViewSize(1200, 760)
            const navigator = openPage()
            const sheet = card(navigator, "4").openEdit()
            tryCompare(sheet, "progress", 1)
            const form = sheet.contentItem.form
            form.takeEditorResult("proxies: []\n")
            verify(form.hasPendingBytes)
            let closed = false
            sheet.closed.connect(() => closed = true)
            navigator.maybePop()
            mouseClick(sheet, 100, 100)
            wait(300)
            verify(!closed)
            compare(navigator.sheets.count, 1)
            verify(form.hasPendingBytes)
        }

        // The link field grows from one line to five, then scrolls inside
        // its outline with its label kept on the outline.
        function test_theLinkFieldShowsOneToFiveLines() {
            TestHome.setViewSize(1200, 760)
            const navigator = openPage()
            const sheet = card(navigator, "2").openEdit()
            tryCompare(sheet, "progress", 1)
            const field = findChild(sheet.contentItem, "urlField")
            const area = field.textArea
            const line = area.contentHeight / area.lineCount
            const oneLine = field.height
            compare(area.lineCount, 1)
            field.text = "https://sub.example.net/" + "a".repeat(400)
            tryVerify(() => area.lineCount > 5)
            // Five lines high (the line step and the font's line spacing differ by a fraction).
            tryVerify(() => Math.abs(field.height - (oneLine + 4 * line)) <= 5)
            verify(field.height < area.height)
            const label = findChild(field, "fieldLabel")
            verify(label.visible)
            verify(label.y < 0)
            area.cursorPosition = area.length
            tryVerify(() => area.parent.parent.contentY > 0)  // scrolled to the cursor
            compare(sheet.contentItem.form.url, field.text)
            sheet.close(undefined)
        }

        function test_cardsHoldTheirTextAtEveryTextScale() {
            const data = [1.0, 1.4]
            for (const scale of data) {
                TestHome.setTheme(false, scale)
                const navigator = openPage()
                for (const id of ["1", "2", "3", "4"]) {
                    const item = card(navigator, id)
                    waitForRendering(item)
                    for (const name of ["lastUpdateText", "usageText", "profileLabel"]) {
                        const label = findChild(item, name)
                        if (!label || !label.visible) continue
                        const bottom = label.mapToItem(item, 0, label.height).y
                        verify(bottom <= item.height - 12, `scale ${scale}, card ${id}: ${name} ends at ${bottom} of ${item.height}`)
                        // The expiry date at the end of the usage line is not cut.
                        if (name === "usageText") verify(!label.truncated, `scale ${scale}, card ${id}: ${label.text}`)
                    }
                }
                navigator.destroy()
            }
        }
    }
}
