import QtQuick
import Vantrel.Widgets

// An expand arrow that turns half a turn while expanded (200 ms, legacy curve);
// one made expanded starts turned.
MaterialIcon {
    id: icon
    property bool expand: false
    name: "expand_more"
    property real turn: expand ? 0.5 : 0
    rotation: turn * 360
    Behavior on turn {
        enabled: icon.ready
        NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.legacy }
    }
    property bool ready: false
    Component.onCompleted: ready = true
}
