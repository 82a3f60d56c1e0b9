import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// Asks before a profile is made from a link: the link's URL shows in the
// primary colour, underlined, between the two texts.
Pane {
    id: dialog
    objectName: "addProfileDialog"
    property string title
    property string prefix
    property string url
    property string suffix
    property string cancelText
    property string confirmText
    signal closed(var answer)

    Material.elevation: 6
    background: Rectangle { radius: 28; color: dialog.Material.dialogColor }
    padding: 24

    Column {
        width: parent.width
        spacing: 16
        Label {
            width: parent.width
            text: dialog.title
            textFormat: Text.PlainText
            objectName: "dialogTitle"
            font: Theme.titleLarge
            color: Scheme.onSurface
        }
        Flow {
            width: parent.width
            spacing: 0
            Label { text: dialog.prefix + " "; textFormat: Text.PlainText }
            Label {
                objectName: "linkUrl"
                width: Math.min(implicitWidth, parent.width)
                text: dialog.url
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                color: Material.accentColor
                font.underline: true
            }
            Label { text: " " + dialog.suffix; textFormat: Text.PlainText }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                objectName: "dialogCancel"
                flat: true
                text: dialog.cancelText
                onClicked: dialog.closed(false)
            }
            Button {
                objectName: "dialogConfirm"
                flat: true
                text: dialog.confirmText
                onClicked: dialog.closed(true)
            }
        }
    }
}
