import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Service
import Vantrel.Shop

// The user's orders in the service's order; one that awaits payment can be
// paid or cancelled.
Rectangle {
    id: page
    objectName: "marlowenOrdersPage"
    readonly property alias model: orders
    property bool autoLoad: true
    color: Scheme.surface

    MarlowenOrdersModel { id: orders }
    Component.onCompleted: if (page.autoLoad) orders.load()

    function askCancel(row) {
        confirm.row = row
        confirm.question = orders.cancelQuestion(row)
        confirm.open()
        return confirm
    }

    MrwAppBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: L10n.texts.mwMyOrders
        ToolButton {
            objectName: "ordersRefresh"
            enabled: !orders.loading
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurface; opacity: parent.enabled ? 1 : 0.4 }
            onClicked: orders.load()
        }
    }

    BusyIndicator {
        objectName: "ordersLoading"
        anchors.centerIn: parent
        visible: orders.loading
        running: visible
    }

    // Scrollable, so that an empty list can be pulled to refresh too.
    Flickable {
        id: emptyView
        objectName: "ordersEmpty"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        visible: !orders.loading && orders.orders.count === 0
        contentHeight: height + 1
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ColumnLayout {
            width: emptyView.width
            y: (emptyView.height - implicitHeight) / 2 - bar.height / 2
            spacing: 8
            MaterialIcon { Layout.alignment: Qt.AlignHCenter; name: "receipt_long"; size: 48; color: Scheme.onSurfaceVariant }
            Label { Layout.alignment: Qt.AlignHCenter; text: L10n.texts.mwNoOrders; color: Scheme.onSurfaceVariant }
        }
    }

    ListView {
        id: list
        objectName: "ordersList"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom; leftMargin: 16; rightMargin: 16 }
        topMargin: 8
        bottomMargin: 16
        visible: !orders.loading && orders.orders.count > 0
        clip: true
        spacing: 10
        model: orders.orders
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        delegate: OrderCard {
            width: list.width
            onContinuePay: row => orders.continuePay(row)
            onCancel: row => page.askCancel(row)
        }
    }

    PullRefresh {
        objectName: "ordersPull"
        flickable: list
        loading: orders.loading
        onRefresh: orders.load()
    }
    PullRefresh {
        objectName: "ordersEmptyPull"
        flickable: emptyView
        loading: orders.loading
        onRefresh: orders.load()
    }

    Dialog {
        id: confirm
        objectName: "cancelOrderDialog"
        property int row: -1
        property string question
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        title: L10n.texts.mwCancelOrder
        Label {
            width: parent.width
            text: confirm.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
        footer: DialogButtonBox {
            Button { objectName: "cancelOrderBack"; flat: true; text: L10n.texts.mwBack; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "cancelOrderYes"; highlighted: true; text: L10n.texts.mwCancelOrder; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: orders.cancel(confirm.row)
    }

    PaymentPresenter { flow: orders.payment }
}
