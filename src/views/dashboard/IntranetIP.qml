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
        FadeThroughBox {
            id: intranetBox
            objectName: "intranetBox"
            anchors.fill: parent
            key: intranet.known ? "address " + intranet.address : "loading"
            sourceComponent: intranet.known ? addressText : loadingCircle
        }
        Component {
            id: addressText
            TooltipText {
                objectName: "intranetAddress"
                width: Math.min(implicitWidth, intranetBox.width)
                // Fixed when made: the leaving content keeps the text it had.
                Component.onCompleted: text = intranet.address
                font.family: Theme.bodyMedium.family
                font.pixelSize: Theme.bodyMedium.pixelSize + 1
                opacity: 0.8
            }
        }
        Component {
            id: loadingCircle
            Item {
                objectName: "intranetLoading"
                implicitWidth: intranetBox.height
                implicitHeight: intranetBox.height
                CommonCircleLoading { anchors.fill: parent; anchors.margins: 2 }
            }
        }
    }
}
