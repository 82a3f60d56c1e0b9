import QtQuick
import Vantrel.Widgets

// What leads a payment tile: the wallet, a built-in picture of a well-known
// method, or a credit card.
Item {
    id: leading
    property string kind: "credit_card"
    property color color: Scheme.onPrimary
    readonly property bool picture: kind !== "wallet" && kind !== "credit_card"
    implicitWidth: 28
    implicitHeight: 28

    MaterialIcon {
        anchors.centerIn: parent
        visible: !leading.picture
        name: leading.kind === "wallet" ? "account_balance_wallet" : "credit_card"
        size: 24
        color: leading.color
    }
    Image {
        anchors.fill: parent
        visible: leading.picture
        source: leading.picture ? Qt.resolvedUrl("icons/" + leading.kind + ".svg") : ""
        sourceSize: Qt.size(56, 56)
        smooth: true
    }
}
