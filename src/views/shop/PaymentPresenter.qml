import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// Shows what a payment's stage names: the sheet, the starting dialog or the wait.
Item {
    id: presenter
    property QtObject flow: null
    readonly property alias sheet: paymentSheet
    readonly property alias waitDialog: waitDialog

    function sync() {
        const stage = presenter.flow ? presenter.flow.stage : "closed"
        if (stage === "sheet") paymentSheet.open()
        else paymentSheet.close()
        starting.visible = stage === "starting"
        if (stage === "waiting") waitDialog.open()
        else waitDialog.close()
    }
    onFlowChanged: sync()
    Connections {
        target: presenter.flow
        function onStageChanged() { presenter.sync() }
    }

    PaymentSheet { id: paymentSheet; flow: presenter.flow }

    Popup {
        id: starting
        objectName: "paymentStarting"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 20
        background: Rectangle { radius: 16; color: Scheme.surfaceContainerHigh }
        contentItem: Row {
            spacing: 14
            BusyIndicator { width: 22; height: 22; running: true; anchors.verticalCenter: parent.verticalCenter }
            Label {
                text: presenter.flow ? presenter.flow.busyText : ""
                color: Scheme.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    PaymentWaitDialog { id: waitDialog; flow: presenter.flow }
}
