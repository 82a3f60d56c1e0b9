import QtQuick
import Qt5Compat.GraphicalEffects
import Vantrel.Widgets

// One of the eight account pictures, clipped to an oval.
Item {
    id: avatar
    property url source
    implicitWidth: 40
    implicitHeight: 40

    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: avatar.source
        // Drawn from the vector at the size shown, so it stays sharp at any scale.
        sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
        smooth: true
        visible: false
    }
    Rectangle {
        id: oval
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: oval
    }
}
