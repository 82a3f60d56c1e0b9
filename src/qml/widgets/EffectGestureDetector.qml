import QtQuick
import Vantrel.Widgets

// Shrinks its content to 0.95 while a long press is held (200 ms, ease-out).
Item {
    id: box
    default property alias content: holder.data
    signal longPressed()
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        scale: tap.pressed && tap.longPressing ? 0.95 : 1
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.easeOut } }
    }
    TapHandler {
        id: tap
        property bool longPressing: false
        onLongPressed: { longPressing = true; box.longPressed() }
        onPressedChanged: if (!pressed) longPressing = false
    }
}
