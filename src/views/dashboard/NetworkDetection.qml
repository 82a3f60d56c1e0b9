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
            FadeThroughBox {
                id: detectionBox
                objectName: "detectionBox"
                anchors.fill: parent
                key: detection.hasInfo ? "ip " + detection.ip : detection.loading ? "loading" : "timeout"
                sourceComponent: detection.hasInfo ? ipText : detection.loading ? loadingCircle : timeoutText
            }
            Component {
                id: ipText
                TooltipText {
                    objectName: "detectionIp"
                    width: Math.min(implicitWidth, detectionBox.width)
                    // Fixed when made: the leaving content keeps the text it had.
                    Component.onCompleted: text = detection.ip
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.pixelSize + 1
                    opacity: 0.8
                }
            }
            Component {
                id: loadingCircle
                Item {
                    objectName: "detectionLoading"
                    implicitWidth: detectionBox.height
                    implicitHeight: detectionBox.height
                    CommonCircleLoading { anchors.fill: parent; anchors.margins: 2 }
                }
            }
            Component {
                id: timeoutText
                TooltipText {
                    objectName: "detectionTimeout"
                    width: Math.min(implicitWidth, detectionBox.width)
                    text: "Timeout"
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.pixelSize + 1
                    color: "red"
                }
            }
        }
    }
}
