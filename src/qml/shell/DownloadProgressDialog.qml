import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell
import Vantrel.Widgets

// A download under way: how much has arrived, and a way to stop it. The app
// closes the dialog when the download ends, whichever way.
Pane {
    id: dialog
    objectName: "downloadProgressDialog"
    property string title
    property string cancelText
    // A DownloadProgress: `text`, `cancelled`, `cancel()`.
    property QtObject progress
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
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "progressText"
            width: parent.width
            text: dialog.progress ? dialog.progress.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        ProgressBar {
            objectName: "downloadBar"
            width: parent.width
            indeterminate: !Shell.renderPaused
        }
        Row {
            anchors.right: parent.right
            Button {
                objectName: "dialogCancel"
                flat: true
                text: dialog.cancelText
                enabled: dialog.progress !== null && !dialog.progress.cancelled
                onClicked: dialog.progress.cancel()
            }
        }
    }
}
