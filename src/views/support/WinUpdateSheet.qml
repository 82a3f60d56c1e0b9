import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Support

// The installer sheet: the download of the new version, the start of its
// installer, or the failure with a retry. Closing it stops only the display.
Item {
    id: sheet
    objectName: "winUpdateSheet"
    property string downloadUrl
    property string version
    readonly property alias model: model

    implicitHeight: column.implicitHeight + 48

    WinUpdateSheetModel {
        id: model
        downloadUrl: sheet.downloadUrl
        version: sheet.version
    }
    // The sheet's properties are given once it is made: start after them.
    Component.onCompleted: Qt.callLater(model.start)

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 12

        Label {
            objectName: "updateTitle"
            Layout.fillWidth: true
            text: model.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.titleLarge
            color: Scheme.onSurface
        }
        Label {
            objectName: "updateVersion"
            Layout.fillWidth: true
            text: L10n.texts.mwVersionNumber(model.version)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
        ProgressBar {
            objectName: "updateProgress"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: model.stage === "downloading"
            indeterminate: model.progress <= 0
            value: model.progress
        }
        Label {
            objectName: "updatePercent"
            visible: model.stage === "downloading"
            text: model.progressText
            textFormat: Text.PlainText
            color: Scheme.onSurfaceVariant
        }
        Label {
            objectName: "updateStartedHint"
            Layout.fillWidth: true
            visible: model.stage === "launching"
            text: L10n.texts.mwInstallerStartedHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurface
        }
        Label {
            objectName: "updateError"
            Layout.fillWidth: true
            visible: model.stage === "error"
            text: model.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#EF4444"
        }
        Button {
            id: retryButton
            objectName: "updateRetry"
            visible: model.stage === "error"
            flat: true
            implicitHeight: 44
            text: L10n.texts.mwRetry
            onClicked: model.retry()
            background: Rectangle {
                radius: 22
                color: retryButton.down ? Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.12) : "transparent"
                border.width: 1
                border.color: Scheme.outline
            }
            contentItem: Label {
                leftPadding: 12
                rightPadding: 12
                text: retryButton.text
                textFormat: Text.PlainText
                color: Scheme.primary
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
