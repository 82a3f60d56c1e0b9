import QtQuick
import Vantrel.Widgets

// Keeps a growing list at its end while `enable` is on (200 ms, ease-out);
// a scroll by the user turns following off through `cancelToEnd`.
Item {
    id: box
    property Flickable list
    property var dataSource: []
    property bool enable: true
    property bool jumping: false
    signal cancelToEnd()

    function scrollToEnd() {
        Qt.callLater(() => {
            if (!box.list) return
            const end = Math.max(0, box.list.contentHeight - box.list.height) + box.list.originY
            if (box.list.contentY === end) return
            box.jumping = true
            animation.to = end
            animation.restart()
        })
    }
    onEnableChanged: if (enable) scrollToEnd()
    onDataSourceChanged: if (enable) scrollToEnd()

    NumberAnimation {
        id: animation
        target: box.list; property: "contentY"; duration: 200
        easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.easeOut
        onFinished: box.jumping = false
    }
    Connections {
        target: box.list
        function onMovementStarted() { if (!box.jumping) box.cancelToEnd() }
    }
}
