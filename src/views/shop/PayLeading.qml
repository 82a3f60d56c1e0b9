import QtQuick
import Vantrel.Widgets
import Vantrel.Shop

// What leads a payment tile: the wallet; else the method's own picture from
// its icon link once there is one to draw, and meanwhile (or when it cannot
// be had) a built-in picture of a well-known method, or a credit card.
Item {
    id: leading
    property string kind: "credit_card"
    // The method's icon link: an SVG data link, or an http(s) picture.
    property string link
    property color color: Scheme.onPrimary
    readonly property bool builtIn: kind !== "wallet" && kind !== "credit_card"
    readonly property bool ownPicture: own.ready
    implicitWidth: 28
    implicitHeight: 28

    PayIcon {
        id: icon
        link: leading.kind === "wallet" ? "" : leading.link
    }
    CommonImage {
        id: own
        objectName: "payOwnPicture"
        anchors.fill: parent
        visible: ready
        bytes: icon.bytes
        isSvg: icon.isSvg
    }
    MaterialIcon {
        anchors.centerIn: parent
        visible: !leading.ownPicture && !leading.builtIn
        name: leading.kind === "wallet" ? "account_balance_wallet" : "credit_card"
        size: 24
        color: leading.color
    }
    Image {
        anchors.fill: parent
        visible: !leading.ownPicture && leading.builtIn
        source: leading.builtIn ? Qt.resolvedUrl("icons/" + leading.kind + ".svg") : ""
        sourceSize: Qt.size(56, 56)
        smooth: true
    }
}
