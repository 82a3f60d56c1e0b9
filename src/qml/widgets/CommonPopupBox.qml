import QtQuick
import Vantrel.Widgets

// An anchor around a trigger (usually an icon button) that opens `popup`
// next to it: the trigger calls `open(offset)`. The popup's right edge lines
// up with a 48-wide trigger's, its top 8 above the trigger's, kept inside the
// navigator's area, and it follows the trigger while open. A tap beside it,
// back, or an entry of a menu closes it.
Item {
    id: box
    default property alias target: holder.data
    property Component popup
    readonly property bool isOpen: route !== null
    property point extraOffset: Qt.point(0, 0)
    // The anchor in the coordinates of the area the popup opens over.
    property point anchorPoint: Qt.point(0, 0)
    property Item route: null
    signal closed(var result)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    function updateAnchor() {
        if (!route || !route.parent) return
        const p = box.mapToItem(route.parent, 0, 0)
        const next = Qt.point(p.x + extraOffset.x, p.y + extraOffset.y)
        if (next.x !== anchorPoint.x || next.y !== anchorPoint.y) anchorPoint = next
    }

    // Opens the popup; `offset` moves it further (logical pixels).
    function open(offset) {
        if (route) return route
        extraOffset = offset ? Qt.point(offset.x, offset.y) : Qt.point(0, 0)
        const navigator = Scopes.nearest(box, "navigator")
        const properties = { box: box, popup: box.popup, barrierLabel: "popup-" + Date.now() + "-" + Math.random() }
        const opened = navigator ? navigator.showSheet(routeComponent, properties)
                                 : routeComponent.createObject(box.Window.contentItem, properties)
        if (!opened) return null
        route = opened
        updateAnchor()
        opened.closed.connect(result => {
            box.route = null
            box.closed(result)
        })
        return opened
    }

    function close() { if (route) route.close(undefined) }

    Component { id: routeComponent; CommonPopupRoute {} }

    // A new layout moves the trigger: the popup follows before the next frame is drawn.
    Connections {
        target: box.route ? box.Window.window : null
        function onAfterAnimating() { box.updateAnchor() }
    }
    Component.onDestruction: if (route) route.close(undefined)
}
