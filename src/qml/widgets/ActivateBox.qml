import QtQuick
import Vantrel.Widgets

// Its content, which takes no pointer input while `active` is off; it looks
// the same either way.
Item {
    id: box
    default property alias content: holder.data
    property bool active: true
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    // Above the content: presses, wheels and hovers end here.
    MouseArea {
        objectName: "activateBoxBlocker"
        anchors.fill: parent
        visible: !box.active
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
}
