import QtQuick
import Vantrel.Widgets

// Keeps a growing list at its end while `enable` is on (200 ms, ease-out):
// turning it on scrolls there at once; then each change of `dataSource`
// (element by element) follows the end. A scroll by the user, other than
// during that first run, says `cancelToEnd`.
Item {
    id: box
    property Flickable list
    property var dataSource: []
    property bool enable: true
    // A list shown newest first: its end is the top.
    property bool reverse: false
    // The run that `enable` turned on: the user's scroll does not cancel it.
    readonly property bool fastRun: d.fastRun
    signal cancelToEnd()

    QtObject {
        id: d
        property bool fastRun: false
        property var lastData: []
        property bool ready: false
    }

    function sameElements(a, b) {
        if (a === b) return true
        if (!a || !b || a.length !== b.length) return false
        for (let i = 0; i < a.length; ++i)
            if (a[i] !== b[i]) return false
        return true
    }

    function copyOf(list) { return list ? Array.prototype.slice.call(list) : [] }

    // After the frame: the list has its new size by then.
    function scrollToEnd(fast) {
        if (fast) d.fastRun = true
        Qt.callLater(() => {
            if (!box.visible || !box.list) {
                d.fastRun = false
                return
            }
            const end = box.reverse ? box.list.originY
                                    : Math.max(0, box.list.contentHeight - box.list.height) + box.list.originY
            if (box.list.contentY === end) {
                d.fastRun = false
                return
            }
            animation.to = end
            animation.restart()
        })
    }
    onEnableChanged: if (d.ready && enable) scrollToEnd(true)
    onDataSourceChanged: {
        const changed = !sameElements(d.lastData, dataSource)
        d.lastData = copyOf(dataSource)
        if (d.ready && enable && changed) scrollToEnd(false)
    }
    Component.onCompleted: {
        d.lastData = copyOf(dataSource)
        d.ready = true
        if (enable) scrollToEnd(true)
    }

    NumberAnimation {
        id: animation
        target: box.list; property: "contentY"; duration: Curves.scrollToEndDuration
        easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.easeOut
        onFinished: d.fastRun = false
    }
    Connections {
        target: box.list
        function onMovementStarted() { if (!d.fastRun) box.cancelToEnd() }
    }
}
