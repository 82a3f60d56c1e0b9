import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Me
import Vantrel.About
import Vantrel.Settings
import Vantrel.Test

// The about, developer, feedback and resources pages as a user drives them.
Item {
    id: root
    width: 1040
    height: 760

    Component { id: toolsHome; Navigator { anchors.fill: parent; home: Component { ToolsView {} } } }
    Component { id: resourcesHome; Navigator { anchors.fill: parent; home: Component { ResourcesView {} } } }
    DeveloperModel { id: developer }

    TestCase {
        name: "AboutPages"
        when: windowShown

        function cleanup() { developer.developerMode = false }

        function row(nav, id) {
            let found = null
            tryVerify(() => (found = findChild(nav, "row_" + id)) !== null && found.visible)
            return found
        }

        function test_fiveTapsOnTheAboutHeaderOpenTheDeveloperPage() {
            const nav = createTemporaryObject(toolsHome, root)
            row(nav, "about").tap(null)
            let about = null
            tryVerify(() => (about = findChild(nav, "aboutView")) !== null)
            const header = findChild(about, "aboutHeader")
            tryVerify(() => header.width > 0 && header.height > 0)
            // Taps reach the page once its entrance has ended.
            tryVerify(() => !nav.busy, 5000)
            for (let i = 0; i < 5; ++i) mouseClick(header, 20, 20)
            tryCompare(developer, "developerMode", true)

            BaseNavigator.pop(about)
            row(nav, "developer").tap(null)
            let page = null
            tryVerify(() => (page = findChild(nav, "developerView")) !== null)
            // Off on the developer page: the row leaves the "Me" page, the page stays.
            page.model.developerMode = false
            tryVerify(() => findChild(nav, "row_developer") === null || !findChild(nav, "row_developer").visible)
            verify(findChild(nav, "developerView") !== null)
        }

        function test_theFeedbackRowOpensTheSheetWhichStaysWithoutASignIn() {
            const nav = createTemporaryObject(toolsHome, root)
            row(nav, "feedback").tap(null)
            let sheet = null
            tryVerify(() => (sheet = findChild(nav.parent, "feedbackSheet")) !== null, 5000)
            const field = findChild(sheet, "feedbackField")
            verify(field)
            sheet.form.text = "It stops after a while"
            compare(field.text, "It stops after a while")
            findChild(sheet, "feedbackSend").clicked()
            wait(200)
            // Not signed in: nothing sent, the sheet and the text stay.
            verify(findChild(nav.parent, "feedbackSheet") !== null)
            compare(sheet.form.text, "It stops after a while")
            compare(sheet.form.submitting, false)
        }

        function test_theAddressDialogStoresAValidAddressAndOffersReset() {
            const nav = createTemporaryObject(resourcesHome, root)
            let page = null
            tryVerify(() => (page = findChild(nav, "resourcesView")) !== null)
            const list = findChild(page, "resourcesList")
            tryVerify(() => list.count === 4)
            const first = list.itemAtIndex(0)
            const chip = findChild(first, "editChip")
            chip.pressed()
            let dialog = page.shownUrlDialog
            verify(dialog)
            compare(dialog.offersReset, false)  // the default address
            dialog.field.text = "https://mirror.example/geoip.dat"
            findChild(dialog, "geoUrlSubmit").clicked()
            tryCompare(first, "url", "https://mirror.example/geoip.dat")

            findChild(list.itemAtIndex(0), "editChip").pressed()
            dialog = page.shownUrlDialog
            compare(dialog.offersReset, true)
            findChild(dialog, "geoUrlReset").clicked()
            tryCompare(list.itemAtIndex(0), "url", list.itemAtIndex(0).defaultUrl)

            // An empty field does nothing.
            findChild(list.itemAtIndex(0), "editChip").pressed()
            dialog = page.shownUrlDialog
            dialog.field.text = ""
            findChild(dialog, "geoUrlSubmit").clicked()
            compare(page.shownUrlDialog, dialog)
            dialog.finish(undefined)
        }
    }
}
