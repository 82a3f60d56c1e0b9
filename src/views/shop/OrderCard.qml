import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// One order: plan and amount, status and date, its number, and for an order
// that awaits payment the ways to pay or cancel it.
Rectangle {
    id: card
    required property int index
    required property string planName
    required property string amountText
    required property string statusText
    required property string statusTone
    required property string dateText
    required property string orderNoText
    required property bool awaitingPayment
    signal continuePay(int row)
    signal cancel(int row)

    readonly property color toneColor: statusTone === "amber" ? "#F59E0B"
                                     : statusTone === "green" ? "#16A34A" : Scheme.onSurfaceVariant
    objectName: "orderCard_" + index
    implicitHeight: body.implicitHeight + 28
    radius: 16
    color: Scheme.surfaceContainerLow
    border.color: Scheme.outlineVariant

    ColumnLayout {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: card.planName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: Font.Bold
                color: Scheme.onSurface
            }
            Label {
                text: card.amountText
                textFormat: Text.PlainText
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: Font.Bold
                color: Scheme.primary
            }
        }
        RowLayout {
            Layout.fillWidth: true
            ShopChip {
                objectName: "orderStatus"
                text: card.statusText
                strong: true
                textColor: card.toneColor
                fill: Qt.rgba(card.toneColor.r, card.toneColor.g, card.toneColor.b, 0.15)
            }
            Item { Layout.fillWidth: true }
            Label {
                text: card.dateText
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySmall.pixelSize
                color: Scheme.onSurfaceVariant
            }
        }
        Label {
            Layout.fillWidth: true
            visible: card.orderNoText.length > 0
            text: card.orderNoText
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Scheme.onSurfaceVariant
        }
        RowLayout {
            Layout.fillWidth: true
            visible: card.awaitingPayment
            spacing: 10
            ShopButton {
                objectName: "continuePayment"
                Layout.fillWidth: true
                text: L10n.texts.mwContinuePayment
                onClicked: card.continuePay(card.index)
            }
            ShopButton {
                objectName: "cancelOrder"
                outlined: true
                text: L10n.texts.mwCancelOrder
                onClicked: card.cancel(card.index)
            }
        }
    }
}
