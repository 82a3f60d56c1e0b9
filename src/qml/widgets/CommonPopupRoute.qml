import QtQuick
import Vantrel.Widgets

// The open popup of a CommonPopupBox over its area: it grows in from its
// top-right corner with a slight overshoot (250 ms) and goes back the same
// way. The area around it takes taps, which close it.
Item {
    id: route
    readonly property string scopeKind: "popupRoute"
    property Item box
    property Component popup
    property string barrierLabel
    readonly property point anchorPoint: box ? box.anchorPoint : Qt.point(0, 0)
    readonly property Item contentItem: loader.item
    property real progress: 0
    readonly property real curved: PopupLayout.transition(progress)
    property var result
    property bool leaving: false
    signal closed(var result)

    anchors.fill: parent
    z: 200

    function close(value) {
        if (leaving) return
        leaving = true
        result = value
        enter.stop()
        leave.start()
    }

    NumberAnimation on progress { id: enter; from: 0; to: 1; duration: 250 }
    NumberAnimation {
        id: leave
        target: route; property: "progress"; to: 0; duration: 250
        onFinished: { route.closed(route.result); route.destroy() }
    }

    MouseArea {
        objectName: "popupBarrier"
        anchors.fill: parent
        onPressed: route.close(undefined)
    }
    Item {
        id: frame
        objectName: "popupFrame"
        readonly property point origin: PopupLayout.contentOrigin(route.anchorPoint, Qt.size(width, height),
                                                                  Qt.size(route.width, route.height))
        x: origin.x
        y: origin.y + (1 - route.curved) * -0.02 * height
        width: loader.item ? loader.item.implicitWidth : 0
        height: loader.item ? loader.item.implicitHeight : 0
        opacity: Math.max(0, Math.min(1, route.curved))
        scale: route.curved
        transformOrigin: Item.TopRight
        MouseArea { anchors.fill: parent }  // taps on the popup stay there
        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: route.popup
        }
    }
}
