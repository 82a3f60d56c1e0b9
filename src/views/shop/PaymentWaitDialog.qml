import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Shop

// While an outside payment is under way: the page in the browser, or a QR
// code to scan. It closes on the paid answer or the button.
Popup {
    id: dialog
    objectName: "paymentWaitDialog"
    property QtObject flow: null
    readonly property bool qr: flow ? flow.qrMode : false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    background: Rectangle { radius: 28; color: Scheme.surfaceContainerHigh }

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: dialog.qr ? L10n.texts.mwScanToPay : L10n.texts.mwWaitingForPayment
            font.pixelSize: Theme.headlineSmall.pixelSize
            color: Scheme.onSurface
        }
        Rectangle {
            objectName: "paymentQrCode"
            visible: dialog.qr
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 224
            implicitHeight: 224
            radius: 12
            color: "white"
            MarlowenQrCode {
                anchors { fill: parent; margins: 12 }
                content: dialog.flow && dialog.qr ? dialog.flow.qrContent : ""
            }
        }
        BusyIndicator {
            visible: !dialog.qr
            Layout.alignment: Qt.AlignHCenter
            running: visible
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.qr ? L10n.texts.mwScanWithPhoneHint : L10n.texts.mwPaymentOpenedInBrowserHint
            color: Scheme.onSurfaceVariant
        }
        BusyIndicator {
            visible: dialog.qr
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 22
            implicitHeight: 22
            running: visible
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "reopenPayment"
                visible: !dialog.qr
                flat: true
                text: L10n.texts.mwReopenPayment
                onClicked: dialog.flow.reopen()
            }
            Button {
                objectName: "paymentDone"
                flat: true
                text: L10n.texts.mwDoneOrClose
                onClicked: dialog.flow.finish()
            }
        }
    }
}
