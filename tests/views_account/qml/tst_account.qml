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
    // The account page as the wide window shows it over the content: the
    // first page of a navigator of its own.
    Component { id: overlayNavigator; Navigator { width: 900; height: 760; home: centerPage } }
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
            const next = itemOf(dialog.contentItem, "newPassword")
            const confirmation = itemOf(dialog.contentItem, "confirmPassword")
            const nextError = itemOf(dialog.contentItem, "newPasswordError")
            const confirmationError = itemOf(dialog.contentItem, "confirmPasswordError")
            verify(!nextError.visible)
            verify(!confirmationError.visible)

            // A refused new password keeps the dialog open, with what was
            // typed and the error under the field that is wrong.
            type(current, "old password")
            type(next, "short")
            type(confirmation, "short")
            mouseClick(itemOf(dialog.footer, "confirmButton"))
            wait(50)
            verify(dialog.opened)
            verify(nextError.visible)
            compare(nextError.text, "New password must be at least 8 characters")
            compare(nextError.textFormat, Text.PlainText)
            verify(!confirmationError.visible)
            compare(current.text, "old password")

            type(next, "new horse 4")
            verify(!nextError.visible, "editing the field clears its error")
            type(confirmation, "new horse 5")
            mouseClick(itemOf(dialog.footer, "confirmButton"))
            wait(50)
            verify(dialog.opened)
            verify(!nextError.visible)
            verify(confirmationError.visible)
            compare(confirmationError.text, "The two new passwords do not match")
            compare(current.text, "old password")
            compare(next.text, "new horse 4")
            compare(confirmation.text, "new horse 5")
            compare(toasts.length, 0)

            // Matching: the dialog closes and the page sends it (nobody is
            // signed in here, so nothing goes out and nothing is said).
            type(confirmation, "new horse 4")
            verify(!confirmationError.visible)
            mouseClick(itemOf(dialog.footer, "confirmButton"))
            tryVerify(() => page.shownDialog === null || page.shownDialog !== dialog)

            // Every opening starts empty; cancelling sends nothing.
            mouseClick(itemOf(page, "passwordTile"))
            tryVerify(() => page.shownDialog !== null && page.shownDialog !== dialog)
            dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            compare(itemOf(dialog.contentItem, "newPassword").text, "")
            verify(!itemOf(dialog.contentItem, "newPasswordError").visible)
            mouseClick(itemOf(dialog.footer, "cancelButton"))
            wait(50)
            compare(toasts.length, 0)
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

        function test_inviteButtonsShareOneShape() {
            const page = createTemporaryObject(invitePage, root)
            waitForRendering(page)
            const filled = itemOf(page, "transferButton")
            const outlined = itemOf(page, "withdrawButton")
            const link = itemOf(page, "copyLinkButton")
            for (const button of [outlined, link]) {
                compare(button.height, filled.height, button.objectName)
                compare(button.background.height, filled.background.height, button.objectName)
                compare(button.background.radius, filled.background.radius, button.objectName)
                compare(button.background.y, filled.background.y, button.objectName)
            }
            compare(outlined.y, filled.y)
            compare(outlined.width, filled.width)
            compare(filled.background.radius * 2, filled.background.height, "a pill")
            verify(outlined.background.border.width > 0)
            compare(filled.background.border.width, 0)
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

        function test_shopOpensAsAPageAndBackReturnsToTheAccountPage() {
            const navigator = createTemporaryObject(overlayNavigator, root)
            tryVerify(() => navigator.currentItem !== null && findChild(navigator.currentItem, "userCenterPage") !== null)
            const center = findChild(navigator.currentItem, "userCenterPage")
            waitForRendering(center)
            mouseClick(itemOf(center, "shopTile"))
            tryCompare(navigator, "depth", 2)
            tryVerify(() => !navigator.busy)
            const shop = findChild(navigator.currentItem, "marlowenShopPage")
            verify(shop, "the shop is the page on top")

            const back = itemOf(shop, "mrwBackButton")
            verify(back.visible, "the pushed shop offers back")
            mouseClick(back)
            tryCompare(navigator, "depth", 1)
            tryVerify(() => !navigator.busy)
            verify(findChild(navigator.currentItem, "userCenterPage") === center, "back lands on the account page")
        }
    }
}
