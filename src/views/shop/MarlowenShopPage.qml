import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Service
import Vantrel.Shop

// The shop: the balance, the way to the orders, and the plans; a plan opens
// its periods, a period places an order and leads into its payment.
Rectangle {
    id: page
    objectName: "marlowenShopPage"
    readonly property alias model: shop
    property bool autoLoad: true
    readonly property int columns: grid.width >= 760 ? 2 : 1
    color: Scheme.surface

    MarlowenShopModel {
        id: shop
        // A pushed shop closes once the paid order is in; over the content it stays.
        onCloseRequested: if (bar.route !== null && bar.route.StackView.index > 0) BaseNavigator.maybePop(page)
    }
    Component.onCompleted: if (page.autoLoad) shop.load()

    Component { id: ordersComponent; MarlowenOrdersPage {} }

    function openOrders() { return BaseNavigator.push(page, ordersComponent) }
    function openPlanSheet(row) {
        const item = planRepeater.itemAt(row)
        if (!item) return null
        planSheet.planRow = row
        planSheet.planName = item.name
        planSheet.periods = item.periods
        planSheet.open()
        return planSheet
    }

    MrwAppBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: L10n.texts.mwStore
        ToolButton {
            objectName: "shopRefresh"
            enabled: !shop.loading
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurface; opacity: parent.enabled ? 1 : 0.4 }
            onClicked: shop.load()
        }
    }

    Flickable {
        id: list
        objectName: "shopList"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: list.width - 32
            spacing: 12

            Rectangle {
                objectName: "shopBalanceCard"
                Layout.fillWidth: true
                implicitHeight: 84
                radius: 16
                color: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.10)
                RowLayout {
                    anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                    spacing: 12
                    MaterialIcon { name: "account_balance_wallet"; color: Scheme.primary; size: 28 }
                    ColumnLayout {
                        spacing: 2
                        Label { text: L10n.texts.mwAccountBalance; font.pixelSize: Theme.bodySmall.pixelSize; color: Scheme.onSurfaceVariant }
                        Label {
                            objectName: "shopBalance"
                            text: shop.balanceText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.headlineSmall.pixelSize
                            font.weight: Font.Bold
                            color: Scheme.primary
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        Layout.maximumWidth: parent.width / 2
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: L10n.texts.mwManageBalanceAndPlan
                        font.pixelSize: Theme.bodySmall.pixelSize
                        color: Scheme.onSurfaceVariant
                    }
                }
            }

            Rectangle {
                objectName: "shopOrdersCard"
                Layout.fillWidth: true
                implicitHeight: 68
                radius: 16
                color: Scheme.surfaceContainerLow
                border.color: Scheme.outlineVariant
                MouseArea { anchors.fill: parent; onClicked: page.openOrders() }
                RowLayout {
                    anchors { fill: parent; leftMargin: 16; rightMargin: 12 }
                    spacing: 12
                    MaterialIcon { name: "receipt_long"; color: Scheme.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: L10n.texts.mwMyOrders; font.pixelSize: Theme.titleSmall.pixelSize; font.weight: Font.DemiBold; color: Scheme.onSurface }
                        Label {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: L10n.texts.mwViewOrdersResumePayment
                            font.pixelSize: Theme.bodySmall.pixelSize
                            color: Scheme.onSurfaceVariant
                        }
                    }
                    MaterialIcon { name: "chevron_right"; color: Scheme.onSurfaceVariant }
                }
            }

            Label {
                Layout.topMargin: 4
                text: L10n.texts.mwPlan
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.Bold
                color: Scheme.onSurface
            }

            BusyIndicator {
                objectName: "shopLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: shop.loading
                running: visible
            }

            ColumnLayout {
                objectName: "shopEmpty"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                visible: !shop.loading && shop.message.length > 0 && shop.plans.count === 0
                spacing: 8
                MaterialIcon { Layout.alignment: Qt.AlignHCenter; name: "inbox"; size: 48; color: Scheme.onSurfaceVariant }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: shop.message
                    textFormat: Text.PlainText
                    color: Scheme.onSurfaceVariant
                }
            }

            Flow {
                id: grid
                objectName: "shopPlanGrid"
                Layout.fillWidth: true
                visible: !shop.loading && shop.plans.count > 0
                spacing: 14
                Repeater {
                    id: planRepeater
                    model: shop.plans
                    PlanCard {
                        required property var periods
                        width: (grid.width - (page.columns - 1) * 14) / page.columns
                        onOpen: row => page.openPlanSheet(row)
                    }
                }
            }
        }
    }

    PullRefresh {
        objectName: "shopPull"
        flickable: list
        loading: shop.loading
        onRefresh: shop.load()
    }

    PlanSheet {
        id: planSheet
        onBuy: (planRow, periodRow) => {
            planSheet.close()
            shop.placeOrder(planRow, periodRow)
        }
    }

    Popup {
        objectName: "placingOrder"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: shop.placing
        padding: 20
        background: Rectangle { radius: 16; color: Scheme.surfaceContainerHigh }
        contentItem: Row {
            spacing: 14
            BusyIndicator { width: 28; height: 28; running: true; anchors.verticalCenter: parent.verticalCenter }
            Label { text: L10n.texts.mwPlacingOrder; color: Scheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    PaymentPresenter { flow: shop.payment }
}
