import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Backup
import Vantrel.L10n
import Vantrel.Widgets

// The WebDAV account: address, account and password, checked when Save is
// pressed. Save and Delete write the binding themselves and close.
CommonDialog {
    id: dialog
    objectName: "webDAVFormDialog"
    // Whether the stored binding is edited (else a new one is made).
    property bool edit: false
    readonly property alias form: form
    title: L10n.texts.webDAVConfiguration

    WebDAVForm {
        id: form
        onDone: dialog.finish(true)
    }
    Component.onCompleted: form.start(dialog.edit)

    component Field: Column {
        id: field
        property alias text: input.text
        property alias echoMode: input.echoMode
        property alias input: input
        property string label
        property string icon
        property string help
        property string error
        property bool multiline: false
        property Item trailing: null
        signal edited(string text)
        width: parent ? parent.width : 0
        spacing: 4
        Label {
            text: field.label
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: field.error !== "" ? Scheme.error : Scheme.onSurfaceVariant
        }
        TextField {
            id: input
            width: parent.width
            leftPadding: 40
            rightPadding: field.trailing ? 44 : 12
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            wrapMode: field.multiline ? TextInput.WrapAnywhere : TextInput.NoWrap
            Material.accent: field.error !== "" ? Scheme.error : Scheme.primary
            onTextEdited: field.edited(text)
            MaterialIcon {
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                name: field.icon
                size: 20
                color: Scheme.onSurfaceVariant
            }
            Item {
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                width: field.trailing ? field.trailing.implicitWidth : 0
                height: field.trailing ? field.trailing.implicitHeight : 0
                data: field.trailing ? [field.trailing] : []
            }
        }
        Label {
            visible: text !== ""
            width: parent.width
            text: field.error !== "" ? field.error : field.help
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall
            color: field.error !== "" ? Scheme.error : Scheme.onSurfaceVariant
        }
    }

    Column {
        width: parent.width
        spacing: 16
        Field {
            id: address
            objectName: "addressField"
            label: L10n.texts.address
            icon: "link"
            help: L10n.texts.addressHelp
            error: form.addressError
            multiline: true
            text: form.address
            onEdited: text => form.address = text
        }
        Field {
            objectName: "accountField"
            label: L10n.texts.account
            icon: "account_circle"
            error: form.accountError
            text: form.account
            onEdited: text => form.account = text
        }
        Field {
            id: password
            objectName: "passwordField"
            label: L10n.texts.password
            icon: "key"
            error: form.passwordError
            text: form.password
            echoMode: form.passwordHidden ? TextInput.Password : TextInput.Normal
            onEdited: text => form.password = text
            trailing: ToolButton {
                objectName: "revealButton"
                implicitWidth: 36
                implicitHeight: 36
                padding: 0
                contentItem: MaterialIcon {
                    name: form.passwordHidden ? "visibility" : "visibility_off"
                    size: 20
                    color: Scheme.onSurfaceVariant
                }
                onClicked: form.passwordHidden = !form.passwordHidden
            }
        }
    }
    actions: [
        Button {
            objectName: "deleteButton"
            visible: form.editing
            flat: true
            text: L10n.texts["delete"]
            onClicked: form.remove()
        },
        Button {
            objectName: "saveButton"
            flat: true
            text: L10n.texts.save
            onClicked: form.submit()
        }
    ]
}
