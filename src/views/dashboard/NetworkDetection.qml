import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The exit address and its country's flag; a tap asks for a new check.
CommonCard {
    id: card
    objectName: "networkDetection"
    readonly property alias model: detection
    onPressed: detection.check()

    NetworkDetectionModel { id: detection }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.lineHeight("titleMedium") + 16
            Layout.leftMargin: Theme.mAp(16)
            Layout.rightMargin: Theme.mAp(16)
            Layout.topMargin: Theme.mAp(16)
            spacing: 0
            Label {
                visible: detection.hasInfo
                text: detection.flag
                textFormat: Text.PlainText
                font.family: Theme.emojiFamily
                font.pixelSize: Theme.titleMedium.pixelSize
                opacity: 0.8
            }
            MaterialIcon { visible: !detection.hasInfo; name: "network_check"; color: Scheme.onSurfaceVariant }
            Item { width: 8 }
            TooltipText {
                Layout.fillWidth: true
                text: L10n.texts.networkDetection
                font: Theme.titleSmall
                color: Scheme.onSurfaceVariant
            }
            Item { width: 2 }
            ToolButton {
                padding: 0
                implicitWidth: 16 * Theme.layoutScale + 8
                implicitHeight: implicitWidth
                contentItem: MaterialIcon { name: "info"; size: 16 * Theme.layoutScale; color: Scheme.onSurfaceVariant }
                onClicked: detection.showTip()
            }
        }
        Item { Layout.fillHeight: true }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.lineHeight("bodyMedium") + 2
            Layout.leftMargin: Theme.mAp(16)
            Layout.rightMargin: Theme.mAp(16)
            Layout.bottomMargin: Theme.mAp(16)
            TooltipText {
                anchors.fill: parent
                visible: detection.hasInfo || !detection.loading
                text: detection.hasInfo ? detection.ip : "Timeout"
                font.family: Theme.bodyMedium.family
                font.pixelSize: Theme.bodyMedium.pixelSize + 1
                color: detection.hasInfo ? Scheme.onSurface : "red"
                opacity: detection.hasInfo ? 0.8 : 1
            }
            CommonCircleLoading {
                visible: !detection.hasInfo && detection.loading
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.height - 4
                height: width
            }
        }
    }
}
