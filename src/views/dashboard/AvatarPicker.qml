import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The avatar picker: eight avatars in a grid of four columns.
Popup {
    id: picker
    property var ids: []
    signal chosen(string id)

    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 520) : 400
    padding: 16
    background: Rectangle { color: Scheme.surfaceContainerLow; radius: 16 }

    contentItem: ColumnLayout {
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
                model: picker.ids
                delegate: Avatar {
                    required property string modelData
                    avatarId: modelData
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56
                    Layout.alignment: Qt.AlignHCenter
                    TapHandler {
                        onTapped: {
                            picker.chosen(modelData)
                            picker.close()
                        }
                    }
                }
            }
        }
    }
}
