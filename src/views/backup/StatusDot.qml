import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// Whether the WebDAV server answered: a thin spinning ring while the check
// runs, then a filled circle, green (turned towards the scheme) or in the
// error colour. Each change fades through.
Item {
    id: dot
    // "pending", "up" or "down".
    property string status: "pending"
    property color upColor: "#4CAF50"
    implicitWidth: 12
    implicitHeight: 12

    FadeThroughBox {
        anchors.fill: parent
        alignment: Qt.AlignCenter
        key: dot.status
        sourceComponent: dot.status === "pending" ? ring : circle
    }
    Component {
        id: ring
        Item {
            objectName: "statusPending"
            width: 12
            height: 12
            Canvas {
                anchors.fill: parent
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 1
                    ctx.strokeStyle = Scheme.primary
                    ctx.beginPath()
                    ctx.arc(6, 6, 5.5, 0, Math.PI * 1.5)
                    ctx.stroke()
                }
                RotationAnimator on rotation {
                    running: !Render.paused
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
        }
    }
    Component {
        id: circle
        Rectangle {
            objectName: dot.status === "up" ? "statusUp" : "statusDown"
            width: 12
            height: 12
            radius: 6
            color: dot.status === "up" ? dot.upColor : Scheme.error
        }
    }
}
