import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// An item of the editable grid with its delete badge, 8 above and 8 right of
// its top-right corner. A tap on the badge hides it, shrinks and fades the
// item (300 ms), then reports `deleted`.
Item {
    id: container

    default property alias content: body.data
    property bool badgeVisible: true
    property bool showDelete: true

    signal deleted()

    Item {
        id: body
        anchors.fill: parent
    }

    RoundButton {
        id: badge
        visible: container.showDelete && container.badgeVisible
        x: container.width - 16
        y: -8
        z: 1
        width: 24
        height: 24
        padding: 2
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        highlighted: true
        icon.source: "qrc:/Vantrel/Widgets/close.svg"
        icon.width: 20
        icon.height: 20
        onClicked: container.remove()
    }

    function remove() {
        showDelete = false
        shrink.restart()
    }

    ParallelAnimation {
        id: shrink
        NumberAnimation {
            target: body
            property: "scale"
            from: 1
            to: 0.4
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Curves.easeIn
        }
        NumberAnimation {
            target: body
            property: "opacity"
            from: 1
            to: 0
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Curves.easeIn
        }
        onFinished: container.deleted()
    }
}
