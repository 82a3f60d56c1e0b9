import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The current speed as text and the recent combined speed as a line.
CommonCard {
    id: card
    objectName: "networkSpeed"
    readonly property alias model: speed
    pressable: false

    NetworkSpeedModel { id: speed }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.mAp(16)
            Layout.rightMargin: Theme.mAp(16)
            Layout.topMargin: Theme.mAp(16)
            spacing: 8
            InfoHeader {
                Layout.fillWidth: true
                info: ({ label: L10n.texts.networkSpeed, iconName: "speed" })
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
            }
            Label {
                objectName: "speedText"
                text: speed.speedText
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
                opacity: 0.8
            }
        }
        LineChart {
            objectName: "speedChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            color: Scheme.primary
            duration: 0
            points: speed.points
        }
    }
}
