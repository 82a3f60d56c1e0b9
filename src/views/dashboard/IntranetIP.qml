import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The machine's local address.
CommonCard {
    id: card
    objectName: "intranetIp"
    readonly property alias model: intranet
    info: ({ label: L10n.texts.intranetIP, iconName: "devices" })
    pressable: false

    IntranetIpModel { id: intranet }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.mAp(16)
        height: Theme.lineHeight("bodyMedium") + 2
        TooltipText {
            anchors.fill: parent
            visible: intranet.known
            text: intranet.address
            font.family: Theme.bodyMedium.family
            font.pixelSize: Theme.bodyMedium.pixelSize + 1
            opacity: 0.8
        }
        CommonCircleLoading {
            visible: !intranet.known
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 4
            height: width
        }
    }
}
