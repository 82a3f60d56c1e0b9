import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Backup
import Vantrel.Test

// The backup and restore page as a user drives it, over the app's state.
Item {
    id: root
    width: 900
    height: 760

    Component { id: backupPage; BackupAndRestoreView { width: 900; height: 760 } }

    TestCase {
        name: "BackupPage"
        when: windowShown

        function itemOf(page, name) {
            const item = findChild(page, name)
            verify(item, name)
            return item
        }

        function type(field, text) {
            field.input.forceActiveFocus()
            field.input.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text) keyClick(c)
        }

        // Bind through the form: nothing is written until every field passes.
        function test_bindEditAndDelete() {
            const page = createTemporaryObject(backupPage, root)
            waitForRendering(page)
            verify(itemOf(page, "bindRow").visible)
            verify(!itemOf(page, "accountRow").visible)

            mouseClick(itemOf(page, "bindButton"))
            const dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            verify(!itemOf(dialog.footer, "deleteButton").visible)
            mouseClick(itemOf(dialog.footer, "saveButton"))
            compare(dialog.form.addressError, "Please enter a valid WebDAV address")
            compare(dialog.form.accountError, "Account cannot be empty")
            compare(Object.keys(BackupState.binding()).length, 0)

            type(itemOf(dialog.contentItem, "addressField"), "https://dav.example.com/remote")
            type(itemOf(dialog.contentItem, "accountField"), "me")
            const password = itemOf(dialog.contentItem, "passwordField")
            type(password, "secret")
            compare(password.input.echoMode, TextInput.Password)
            mouseClick(itemOf(dialog.contentItem, "revealButton"))
            compare(password.input.echoMode, TextInput.Normal)
            mouseClick(itemOf(dialog.footer, "saveButton"))
            tryVerify(() => dialog.visible !== true)
            compare(BackupState.binding().uri, "https://dav.example.com/remote")
            tryCompare(itemOf(page, "accountRow"), "visible", true)
            compare(itemOf(page, "accountName").text, "me")

            // The file name: refused names keep the dialog open; Reset gives "backup.zip".
            mouseClick(itemOf(page, "fileRow"))
            const file = page.shownDialog
            tryCompare(file, "opened", true)
            const input = itemOf(file.contentItem, "inputField")
            input.text = "../x.zip"
            mouseClick(itemOf(file.footer, "submitButton"))
            verify(file.visible)
            compare(BackupState.binding().fileName, "backup.zip")
            input.text = "mine.zip"
            mouseClick(itemOf(file.footer, "submitButton"))
            tryVerify(() => file.visible !== true)
            compare(BackupState.binding().fileName, "mine.zip")
            mouseClick(itemOf(page, "fileRow"))
            const again = page.shownDialog
            tryCompare(again, "opened", true)
            mouseClick(itemOf(again.footer, "resetButton"))
            tryVerify(() => again.visible !== true)
            compare(BackupState.binding().fileName, "backup.zip")

            // Edit, then Delete brings the bind row back.
            mouseClick(itemOf(page, "editButton"))
            const edit = page.shownDialog
            tryCompare(edit, "opened", true)
            compare(edit.form.address, "https://dav.example.com/remote")
            mouseClick(itemOf(edit.footer, "deleteButton"))
            tryVerify(() => edit.visible !== true)
            tryCompare(itemOf(page, "bindRow"), "visible", true)
        }

        function test_strategyAndRowsWhileBusy() {
            const page = createTemporaryObject(backupPage, root)
            waitForRendering(page)
            const button = itemOf(page, "strategyButton")
            compare(button.text, "Compatible")
            mouseClick(button)
            const dialog = page.shownDialog
            tryCompare(dialog, "opened", true)
            mouseClick(itemOf(dialog.contentItem, "option1"))
            tryCompare(page.model, "restoreStrategy", "override")
            tryCompare(button, "text", "Override")
            tryVerify(() => dialog.visible !== true)

            // Closing the options dialog of a restore starts nothing.
            mouseClick(itemOf(page, "localRestoreRow"))
            const options = page.shownDialog
            tryCompare(options, "opened", true)
            options.close()
            tryVerify(() => options.visible !== true)
            verify(!page.model.busy)

            BackupState.setLoading(true)
            tryCompare(page.model, "busy", true)
            verify(!itemOf(page, "localBackupRow").enabled)
            verify(!itemOf(page, "localRestoreRow").enabled)
            verify(page.isLoading)
            BackupState.setLoading(false)
            tryCompare(page.model, "busy", false, 5000)
            verify(itemOf(page, "localBackupRow").enabled)
        }
    }
}
