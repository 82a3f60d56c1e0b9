import QtQuick
import Vantrel.Widgets

// The physics of the growing lists (logs, requests): no overscroll, and a
// list whose end moved above its offset (it got shorter) lands on the end
// at once instead of springing back. Set `flickable` to the list.
QtObject {
    id: physics
    property Flickable flickable
    readonly property Transition settleAtOnce: Transition {
        NumberAnimation { properties: "x,y"; duration: 0 }
    }
    function apply() {
        if (!flickable) return
        flickable.boundsBehavior = Flickable.StopAtBounds
        flickable.boundsMovement = Flickable.StopAtBounds
        flickable.rebound = settleAtOnce
    }
    onFlickableChanged: apply()
    Component.onCompleted: apply()
}
