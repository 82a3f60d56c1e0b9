import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Service

Item {
    id: root
    width: 1040
    height: 760

    Component {
        id: pageComponent
        MarlowenLoginPage { anchors.fill: parent }
    }

    TestCase {
        name: "LoginPage"
        when: windowShown

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }

        function test_typingFillsTheFormAndASubmitShowsTheErrorsUnderTheFields() {
            verify(serviceStarted)
            const page = createTemporaryObject(pageComponent, root)
            verify(page.form !== null)
            const email = find(page, "emailFieldInput")
            mouseClick(email)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(page.form.email, "ab")

            mouseClick(find(page, "submitButton"))
            compare(page.form.emailError, "Please enter a valid email")
            compare(page.form.passwordError, "Please enter your password")
            verify(find(page, "emailFieldError").visible)
            verify(find(page, "passwordFieldError").visible)

            // The eye shows the password and hides it again.
            const password = find(page, "passwordFieldInput")
            compare(password.echoMode, TextInput.Password)
            mouseClick(find(page, "passwordEye"))
            compare(password.echoMode, TextInput.Normal)
            mouseClick(find(page, "rememberMe"))
            compare(page.form.rememberMe, false)
        }

        function test_theModeButtonSwitchesToSignUpWithTheCodeAndReferralRows() {
            const page = createTemporaryObject(pageComponent, root)
            page.form.email = "kept@marlowen.example"
            compare(find(page, "loginTitle").text, "Sign in")
            verify(!find(page, "referralField").visible)
            mouseClick(find(page, "modeButton"))
            compare(page.form.signUpMode, true)
            compare(find(page, "loginTitle").text, "Create account")
            verify(find(page, "referralField").visible)
            verify(!find(page, "rememberMe").visible)
            // The demo service asks for an e-mail code.
            tryVerify(() => find(page, "codeField").visible, 5000)
            compare(find(page, "sendCodeButton").text, "Send")
            compare(find(page, "emailFieldInput").text, "kept@marlowen.example")
        }

        function test_theBrowserSignInShowsItsWaitAndCancelEndsIt() {
            const page = createTemporaryObject(pageComponent, root)
            mouseClick(find(page, "browserButton"))
            tryVerify(() => page.form.browserWaiting, 3000)
            verify(find(page, "browserWaiting").visible)
            verify(!find(page, "browserButton").visible)
            mouseClick(find(page, "browserCancel"))
            tryVerify(() => !page.form.browserWaiting, 3000)
            verify(find(page, "browserButton").visible)
        }
    }
}
