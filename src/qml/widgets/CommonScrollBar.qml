import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The app's scroll bar: 6 thick, rounded, draggable. Vertical views get it
// on desktop systems only; `hidden` leaves it out (the lists that draw
// their own indicators). `thumbVisibility` and `trackVisibility` keep the
// thumb and the track shown while nothing scrolls.
ScrollBar {
    id: bar
    property bool hidden: false
    property bool thumbVisibility: false
    property bool trackVisibility: false
    readonly property bool applies: !hidden && orientation === Qt.Vertical
                                    && ["linux", "osx", "windows"].indexOf(Qt.platform.os) >= 0
    visible: applies && size < 1
    enabled: applies
    interactive: true
    policy: thumbVisibility ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    padding: 2
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 6
        color: Scheme.onSurfaceVariant
        opacity: bar.policy === ScrollBar.AlwaysOn || bar.active ? (bar.pressed ? 0.7 : 0.45) : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    background: Rectangle {
        implicitWidth: 10
        implicitHeight: 10
        color: Scheme.surfaceContainerHighest
        visible: bar.trackVisibility
    }
}
