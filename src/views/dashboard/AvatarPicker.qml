import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The avatar picker, the content of a modal bottom sheet: eight avatars in a
// grid of four columns. A tap stores the avatar and closes the sheet.
Item {
    id: picker
    objectName: "avatarPicker"
    property MarlowenAccountModel account

    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors.fill: parent
        // The top padding keeps the title clear of the sheet's rounded corners.
        anchors.margins: 16
        spacing: 16
        Label {
            text: L10n.texts.mrwChooseAvatar
            textFormat: Text.PlainText
            font: Theme.titleMedium
        }
        GridLayout {
            columns: 4
            rowSpacing: 16
            columnSpacing: 16
            Layout.fillWidth: true
            Repeater {
                model: picker.account ? picker.account.avatarIds : []
                delegate: Avatar {
                    required property string modelData
                    objectName: "avatar_" + modelData
                    source: picker.account.avatarSource(modelData)
                    Layout.fillWidth: true
                    Layout.maximumWidth: 64
                    Layout.preferredHeight: width
                    Layout.alignment: Qt.AlignHCenter
                    TapHandler {
                        onTapped: {
                            picker.account.selectAvatar(modelData)
                            const sheet = Scopes.nearest(picker, "sheet")
                            if (sheet && sheet.pop) sheet.pop(modelData)
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
