import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// The billing periods of one plan, as a sheet rising from the bottom.
Popup {
    id: sheet
    objectName: "planSheet"
    property int planRow: -1
    property string planName
    property var periods: []
    signal buy(int planRow, int periodRow)

    parent: Overlay.overlay
    modal: true
    width: Math.min(parent ? parent.width : 600, 640)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : 600)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { color: Scheme.surfaceContainerLow; radius: 24
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 24; color: parent.color } }

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            Layout.fillWidth: true
            text: sheet.planName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
        Label {
            text: L10n.texts.mwChooseBillingCycle
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Scheme.onSurfaceVariant
        }
        Item { Layout.preferredHeight: 8 }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: periodColumn.implicitHeight
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: periodColumn
                width: parent.width
                spacing: 10
                Repeater {
                    model: sheet.periods
                    Rectangle {
                        id: period
                        required property var modelData
                        required property int index
                        objectName: "periodCard_" + index
                        Layout.fillWidth: true
                        implicitHeight: periodBody.implicitHeight + 28
                        radius: 14
                        color: Scheme.surface
                        border.color: Scheme.outlineVariant
                        ColumnLayout {
                            id: periodBody
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    Layout.fillWidth: true
                                    text: period.modelData.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.titleSmall.pixelSize
                                    font.weight: Font.Bold
                                    color: Scheme.onSurface
                                }
                                Label {
                                    text: period.modelData.priceText
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.titleLarge.pixelSize
                                    font.weight: Font.Bold
                                    color: Scheme.primary
                                }
                            }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 6
                                Repeater {
                                    model: period.modelData.tags
                                    ShopChip { required property string modelData; text: modelData }
                                }
                            }
                            ShopButton {
                                objectName: "periodBuyButton"
                                Layout.fillWidth: true
                                text: period.modelData.buyText
                                onClicked: sheet.buy(sheet.planRow, period.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
