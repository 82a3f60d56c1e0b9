import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// Uploaded and downloaded amounts since the start: a donut, a legend and
// two amount lines. Only this card repaints when the totals change.
CommonCard {
    id: card
    objectName: "trafficUsage"
    readonly property color upColor: CommonTheme.darken3PrimaryContainer
    readonly property color downColor: CommonTheme.darken2SecondaryContainer
    readonly property alias model: usage
    info: ({ label: L10n.texts.trafficUsage, iconName: "data_saver_off" })
    pressable: false

    TrafficUsageModel { id: usage }

    TextMetrics { id: uploadWidth; font: Theme.bodySmall; text: L10n.texts.upload }
    TextMetrics { id: downloadWidth; font: Theme.bodySmall; text: L10n.texts.download }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.mAp(16)
        anchors.rightMargin: Theme.mAp(16)
        anchors.bottomMargin: Theme.mAp(16)
        spacing: 0

        RowLayout {
            id: chartRow
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            DonutChart {
                objectName: "trafficDonut"
                Layout.fillHeight: true
                Layout.preferredWidth: height
                duration: 300
                chartData: [{ value: usage.up + 1, color: card.upColor }, { value: usage.down + 1, color: card.downColor }]
            }
            Item {
                id: legendRoom
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool fits: width >= Math.max(uploadWidth.width, downloadWidth.width) + 24
                Column {
                    objectName: "trafficLegend"
                    visible: legendRoom.fits
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: [{ text: L10n.texts.upload, color: card.upColor }, { text: L10n.texts.download, color: card.downColor }]
                        delegate: Row {
                            required property var modelData
                            spacing: 4
                            Rectangle { width: 20; height: 8; radius: 3; color: modelData.color; anchors.verticalCenter: parent.verticalCenter }
                            Label {
                                width: legendRoom.width - 24
                                text: modelData.text
                                textFormat: Text.PlainText
                                font: Theme.bodySmall
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }

        // A fixed model: the rows stay and only their texts change with each sample.
        Repeater {
            model: 2
            delegate: RowLayout {
                id: amountRow
                required property int index
                readonly property bool up: index === 0
                Layout.fillWidth: true
                Layout.topMargin: index === 1 ? 8 : 0
                spacing: 8
                MaterialIcon {
                    name: amountRow.up ? "arrow_upward" : "arrow_downward"
                    size: 14
                    color: amountRow.up ? card.upColor : card.downColor
                }
                Label {
                    objectName: "traffic_" + (amountRow.up ? "up" : "down") + "_value"
                    Layout.fillWidth: true
                    text: amountRow.up ? usage.upValue : usage.downValue
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "traffic_" + (amountRow.up ? "up" : "down") + "_unit"
                    text: amountRow.up ? usage.upUnit : usage.downUnit
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    opacity: 0.6
                }
            }
        }
    }
}
