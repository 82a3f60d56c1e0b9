import QtQuick
import Vantrel.Widgets

// Fades and scales its content in once, when first shown (300 ms): fully
// opaque after the first 30 %, scaled from 0.7 along the legacy decelerate
// curve. With `animated` off it shows its content at once.
Item {
    id: box
    default property alias content: holder.data
    property bool animated: true
    property real t: animated ? 0 : 1
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    NumberAnimation on t {
        running: box.animated
        from: 0
        to: 1
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Curves.easeInOut
    }
    Item {
        id: holder
        anchors.fill: parent
        opacity: Math.min(1, box.t / 0.3)
        scale: 0.7 + 0.3 * Curves.legacyDecelerateAt(box.t)
    }
}
