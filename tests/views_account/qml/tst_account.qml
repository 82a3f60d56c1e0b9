import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Account

// The account pages as a user drives them, with nobody signed in.
Item {
    id: root
    width: 900
    height: 760

    Component { id: centerPage; MarlowenUserCenterPage { width: 900; height: 760 } }
    Component { id: invitePage; MarlowenInvitePage { width: 900; height: 760 } }
    Component { id: onboardingSheet; MarlowenOnboardingSheet { width: 360; height: 760 } }

    TestCase {
        name: "AccountPages"
        when: windowShown

        function itemOf(parent, name) {
            const item = findChild(parent, name)
            verify(item, name)
            return item
        }
        function type(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text) keyClick(c)
        }

        function test_userCenterShowsDashesAndChecksThePasswordForm() {
            const page = createTemporaryObject(centerPage, root)
            waitForRendering(page)
            compare(itemOf(page, "userCenterEmail").text, "Not signed in")
            compare(itemOf(page, "userCenterEmail").textFormat, Text.PlainText)
            compare(itemOf(page, "userCenterPlan").text, "No plan yet")
            compare(itemOf(itemOf(page, "balanceCard"), "miniValue").text, "—")

            const toasts = []
            page.model.toast.connect(text => toasts.push(text))
            mouseClick(itemOf(page, "passwordTile"))
            let dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            const current = itemOf(dialog.contentItem, "currentPassword")
            compare(current.echoMode, TextInput.Password)
            compare(current.passwordCharacter, "•")
            type(current, "old password")
            type(itemOf(dialog.contentItem, "newPassword"), "short")
            type(itemOf(dialog.contentItem, "confirmPassword"), "short")
            mouseClick(itemOf(dialog.footer, "confirmButton"))
            tryVerify(() => toasts.length === 1)
            compare(toasts[0], "New password must be at least 8 characters")

            // Every opening starts empty; cancelling sends nothing.
            tryVerify(() => page.shownDialog === null || page.shownDialog !== dialog)
            mouseClick(itemOf(page, "passwordTile"))
            dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            compare(itemOf(dialog.contentItem, "newPassword").text, "")
            mouseClick(itemOf(dialog.footer, "cancelButton"))
            wait(50)
            compare(toasts.length, 1)
        }

        function test_invitePageWithoutASignInSaysSo() {
            const page = createTemporaryObject(invitePage, root)
            waitForRendering(page)
            tryCompare(page.model, "loading", false)
            const error = itemOf(page, "inviteError")
            verify(error.visible)
            compare(error.text, "Not signed in")
            verify(!itemOf(page, "inviteList").visible)
        }

        function test_onboardingWithoutAStatusOffersTheStarterPack() {
            const sheet = createTemporaryObject(onboardingSheet, root)
            waitForRendering(sheet)
            tryCompare(sheet.model, "loading", false)
            compare(sheet.model.display, "otherwise")
            compare(itemOf(sheet, "onboardingHeadline").text, "Buy the starter pack for a full test")
            verify(itemOf(sheet, "onboardingPrimary").visible)
            compare(itemOf(sheet, "onboardingPrimaryTitle").text, "Buy the ¥3.9 starter pack")
            const secondary = itemOf(sheet, "onboardingSecondary")
            verify(secondary.visible)
            compare(secondary.text, "Already bought? Refresh subscription")
            verify(!itemOf(sheet, "onboardingLoading").visible)
        }
    }
}
