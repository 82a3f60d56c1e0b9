import QtQuick
import QtQuick.Window
import Vantrel.Widgets

// A closed view that opens into a page with a container transform: on a tap
// a surface grows from the closed view to the whole `navigator` area while
// the page fades in; closing shrinks it back into the closed view's current
// place and reports the page's result through `closed`.
//
// `closedBuilder` and `openBuilder` make the two views; a view that declares
// `property var container` gets this item, to call `container.openContainer()`
// (closed view) or `container.closeContainer(result)` (page). While open, the
// page stands over its navigator like a sheet: a back request closes it first,
// with nothing.
Item {
    id: root

    property Component closedBuilder
    property Component openBuilder
    // Given to the page when it is made.
    property var openProperties: ({})
    // The area the page covers: the nearest navigator's, else the window's content.
    property Item navigator: null

    signal closed(var result)

    // The closed view: built once, shown here, or inside the transition while
    // it runs (a gap of its size then keeps its place here).
    property Item closedView: null
    property Item route: null
    property bool hasPlaceholder: false
    property size placeholderSize
    property bool isVisible: true

    implicitWidth: hasPlaceholder ? placeholderSize.width : closedView ? closedView.implicitWidth : 0
    implicitHeight: hasPlaceholder ? placeholderSize.height : closedView ? closedView.implicitHeight : 0

    function giveContainer(item) {
        if (item && "container" in item)
            item.container = root
    }

    function fill(item) {
        item.width = Qt.binding(() => item.parent ? item.parent.width : 0)
        item.height = Qt.binding(() => item.parent ? item.parent.height : 0)
    }

    Component.onCompleted: {
        if (!closedBuilder)
            return
        closedView = closedBuilder.createObject(hideable)
        if (!closedView)
            return
        giveContainer(closedView)
        fill(closedView)
    }

    function openContainer() {
        if (route || !openBuilder)
            return
        const area = navigator ?? Scopes.nearest(root, "navigator") ?? root.Window.contentItem
        if (!area)
            return
        route = routeComponent.createObject(area, {
            "container": root,
            "navigatorItem": area
        })
        // The navigator's back closes its sheets before its pages: the open page is one of them.
        if (area.sheets)
            area.sheets.add(route)
        takeMeasurements()
        route.open()
    }

    function closeContainer(result) {
        if (route)
            route.close(result)
    }

    // The closed view's rectangle in the navigator, and a gap of its size here.
    function takeMeasurements() {
        if (!route || !route.navigatorItem)
            return
        route.closedRect = root.mapToItem(route.navigatorItem, 0, 0, root.width, root.height)
        placeholderSize = Qt.size(root.width, root.height)
        hasPlaceholder = true
        placeClosedView()
    }

    function toggleHideable(hide) {
        hasPlaceholder = false
        isVisible = !hide
        placeClosedView()
    }

    function placeClosedView() {
        if (!closedView)
            return
        const layer = hasPlaceholder && route ? route.closedLayer : hideable
        if (closedView.parent !== layer)
            closedView.parent = layer
    }

    // The route reports its end here.
    function routeDismissed(result) {
        if (route.navigatorItem && route.navigatorItem.sheets)
            route.navigatorItem.sheets.remove(route)
        toggleHideable(false)
        route.destroy()
        route = null
        closed(result)
    }

    function routeDestroyed() {
        // Removed without its closing animation: show the entry again.
        route = null
        Qt.callLater(() => {
            if (!isVisible || hasPlaceholder)
                toggleHideable(false)
        })
    }

    Item {
        id: hideable
        anchors.fill: parent
        visible: root.isVisible && !root.hasPlaceholder

        TapHandler {
            onTapped: root.openContainer()
        }
    }

    Component {
        id: routeComponent
        OpenContainerRoute {}
    }
}
