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
    // Darkened containers vanish on a dark card: the dark theme takes the base roles.
    readonly property color upColor: Scheme.dark ? Scheme.primary : darken(Scheme.primaryContainer, 0.3)
    readonly property color downColor: Scheme.dark ? Scheme.secondary : darken(Scheme.secondaryContainer, 0.2)
    readonly property alias model: usage
    info: ({ label: L10n.texts.trafficUsage, iconName: "data_saver_off" })
    pressable: false

    function darken(c, amount) {
        return Qt.hsla(c.hslHue, c.hslSaturation, Math.max(0, c.hslLightness - amount), c.a)
    }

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

        Repeater {
            model: [{ icon: "arrow_upward", value: usage.upValue, unit: usage.upUnit, color: card.upColor, name: "up" },
                    { icon: "arrow_downward", value: usage.downValue, unit: usage.downUnit, color: card.downColor, name: "down" }]
            delegate: RowLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: index === 1 ? 8 : 0
                spacing: 8
                MaterialIcon { name: modelData.icon; size: 14; color: modelData.color }
                Label {
                    objectName: "traffic_" + modelData.name + "_value"
                    Layout.fillWidth: true
                    text: modelData.value
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "traffic_" + modelData.name + "_unit"
                    text: modelData.unit
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    opacity: 0.6
                }
            }
        }
    }
}
