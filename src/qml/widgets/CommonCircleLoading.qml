import QtQuick
import QtQuick.Controls.Material
import Vantrel.Widgets

// A busy indicator: a star turning once every 3 s whose points swell from 3
// to 9 and back every 2 s, in the primary colour, as large as the room allows.
// It stands still while drawing is paused and while it is not shown: a running
// animation keeps the window drawing frames even where nothing of it shows.
SquareBox {
    id: root

    StarShape {
        anchors.centerIn: parent
        width: root.side
        height: root.side
        color: Material.primary

        RotationAnimator on rotation {
            running: root.visible && !Render.paused
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
        }

        SequentialAnimation on points {
            running: root.visible && !Render.paused
            loops: Animation.Infinite
            NumberAnimation {
                from: 3
                to: 9
                duration: 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Curves.easeInOut
            }
            NumberAnimation {
                from: 9
                to: 3
                duration: 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Curves.easeInOut
            }
        }
    }
}
