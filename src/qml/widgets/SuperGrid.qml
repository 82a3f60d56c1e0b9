import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// The editing form of the staggered grid. Every item wobbles and carries a
// delete badge; an item dragged over another and held there 300 ms makes
// the others reflow around its new place; on release it springs into place
// and the new order is published (`items`, then `updated`).
//
// `model` lists the items, each a map with `crossAxisCellCount` and
// optionally `mainAxisCellCount`; `delegate` builds an item's view and gets
// the entry as `modelData`.
Item {
    id: root

    property var model: []
    property Component delegate
    property int crossAxisCount: 1
    property real mainAxisSpacing: 0
    property real crossAxisSpacing: 0
    readonly property var items: gridState.items
    readonly property SuperGridState gridState: gridState

    signal updated()

    implicitHeight: grid.implicitHeight

    function findFlickable() {
        for (let item = root.parent; item; item = item.parent) {
            if (item instanceof Flickable)
                return item
        }
        return null
    }

    function measuredRects() {
        const rects = []
        for (let i = 0; i < repeater.count; ++i) {
            const cell = repeater.itemAt(i)
            rects.push(Qt.rect(cell.x, cell.y, cell.width, cell.height))
        }
        return rects
    }

    function beginDrag(index, grabPoint) {
        feedback.grab = grabPoint
        gridState.dragStarted(index, measuredRects(), Qt.size(grid.width, grid.height), grid.mapToItem(null, 0, 0))
    }

    function moveDrag(pointInRoot, pointInScene) {
        feedback.pointer = pointInRoot
        gridState.dragMoved(grid.mapFromItem(root, pointInRoot), pointInScene)
    }

    function endDrag() {
        gridState.dragEnded(root.mapToItem(null, feedback.x, feedback.y))
    }

    function deleteAt(index) {
        gridState.deleteItem(index, measuredRects(), Qt.size(grid.width, grid.height), grid.mapToItem(null, 0, 0))
    }

    SuperGridState {
        id: gridState
        children: root.model
        crossAxisCount: root.crossAxisCount
        mainAxisSpacing: root.mainAxisSpacing
        crossAxisSpacing: root.crossAxisSpacing
        onUpdated: root.updated()
    }

    onParentChanged: gridState.scrollable = findFlickable()
    Component.onCompleted: gridState.scrollable = findFlickable()

    // The wobble every item shares, each with its own amplitude.
    property real shake: -0.012
    SequentialAnimation on shake {
        running: !Render.paused
        loops: Animation.Infinite
        NumberAnimation {
            from: -0.012
            to: 0.012
            duration: 120
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Curves.easeInOut
        }
        NumberAnimation {
            from: 0.012
            to: -0.012
            duration: 120
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Curves.easeInOut
        }
    }

    Grid {
        id: grid
        width: root.width
        crossAxisCount: root.crossAxisCount
        mainAxisSpacing: root.mainAxisSpacing
        crossAxisSpacing: root.crossAxisSpacing
        enabled: !gridState.dropAnimating

        Repeater {
            id: repeater
            model: gridState.shownItems

            delegate: Item {
                id: cell

                required property var modelData
                required property int index
                readonly property bool dragged: gridState.dragIndex === index
                readonly property real amplitude: 0.7 + 0.3 * Math.random()
                readonly property point displacement: gridState.displacements[index] ?? Qt.point(0, 0)

                GridItem.crossAxisCellCount: modelData.crossAxisCellCount ?? 1
                GridItem.mainAxisCellCount: modelData.mainAxisCellCount
                implicitHeight: holder.implicitHeight
                // Earlier items above later ones, so a badge reaching over a
                // neighbour still takes its taps.
                z: repeater.count - index
                // The landing place stays empty while the dropped item flies in.
                opacity: gridState.dropAnimating && dragged ? 0 : 1
                transform: Translate {
                    x: cell.displacement.x
                    y: cell.displacement.y
                }

                DeletableContainer {
                    id: deletable
                    anchors.fill: parent
                    badgeVisible: !cell.dragged && !gridState.dropAnimating
                    rotation: cell.dragged || gridState.dropAnimating ? 0 : root.shake * cell.amplitude * 180 / Math.PI
                    onDeleted: root.deleteAt(cell.index)

                    DelegateHolder {
                        id: holder
                        anchors.fill: parent
                        delegate: root.delegate
                        initialProperties: ({
                                "modelData": cell.modelData,
                                "index": cell.index
                            })
                        // The place the dragged item left, faded.
                        opacity: cell.dragged ? 0.6 : 1
                    }

                    // The item's own input is absorbed; a press may start a drag.
                    MouseArea {
                        id: dragArea

                        property point pressPoint
                        property bool dragging: false

                        anchors.fill: parent
                        preventStealing: true
                        onPressed: mouse => {
                            pressPoint = Qt.point(mouse.x, mouse.y)
                            dragging = false
                        }
                        onPositionChanged: mouse => {
                            if (!dragging) {
                                const distance = Math.hypot(mouse.x - pressPoint.x, mouse.y - pressPoint.y)
                                if (distance < Application.styleHints.startDragDistance)
                                    return
                                dragging = true
                                root.beginDrag(cell.index, mapToItem(cell, pressPoint.x, pressPoint.y))
                            }
                            root.moveDrag(mapToItem(root, mouse.x, mouse.y), mapToItem(null, mouse.x, mouse.y))
                        }
                        onReleased: finish()
                        onCanceled: finish()

                        function finish() {
                            if (!dragging)
                                return
                            dragging = false
                            root.endDrag()
                        }
                    }
                }
            }
        }
    }

    // The dragged item under the pointer, then flying to its place.
    Pane {
        id: feedback

        property point grab
        property point pointer

        visible: gridState.dragIndex >= 0
        enabled: false
        padding: 0
        z: 1
        x: gridState.dropAnimating ? gridState.flightOffset.x : pointer.x - grab.x
        y: gridState.dropAnimating ? gridState.flightOffset.y : pointer.y - grab.y
        width: gridState.dragSize.width
        height: gridState.dragSize.height
        Material.elevation: gridState.dropAnimating ? 0 : 6

        DelegateHolder {
            anchors.fill: parent
            initialProperties: ({
                    "modelData": gridState.shownItems[gridState.dragIndex],
                    "index": gridState.dragIndex
                })
            delegate: feedback.visible ? root.delegate : null
        }
    }
}
