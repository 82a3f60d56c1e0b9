import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// The failures of an update of many profiles or providers, one row each: the
// name above its message. The list scrolls beyond 200 pixels.
Pane {
    id: dialog
    objectName: "updatingMessagesDialog"
    property string title
    property string confirmText
    property var messages: []
    signal closed(var answer)

    Material.elevation: 6
    background: Rectangle { radius: 28; color: dialog.Material.dialogColor }
    padding: 0
    topPadding: 24
    bottomPadding: 16

    Column {
        width: parent.width
        spacing: 12
        Label {
            x: 24
            width: parent.width - 48
            text: dialog.title
            textFormat: Text.PlainText
            objectName: "dialogTitle"
            font: Theme.titleLarge
            color: Scheme.onSurface
            wrapMode: Text.Wrap
        }
        ListView {
            id: list
            objectName: "updatingMessagesList"
            width: parent.width
            height: Math.min(contentHeight + topMargin + bottomMargin, 200)
            topMargin: 4
            bottomMargin: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.messages
            // Shown while rows are hidden below, so the user knows to scroll.
            ScrollBar.vertical: ScrollBar {
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            delegate: Column {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width

                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: dialog.Material.dividerColor
                }
                Column {
                    x: 24
                    width: parent.width - 48
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 2
                    Label {
                        objectName: "updatingMessageLabel"
                        width: parent.width
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "updatingMessageText"
                        width: parent.width
                        text: row.modelData.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: dialog.Material.secondaryTextColor
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            Button {
                objectName: "dialogConfirm"
                flat: true
                text: dialog.confirmText
                onClicked: dialog.closed(true)
            }
        }
    }
}
