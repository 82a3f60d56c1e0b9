import QtQuick
import Vantrel.Widgets

// The transition of an OpenContainer, over its whole navigator area.
FocusScope {
    id: route

    property Item container
    property Item navigatorItem
    property rect closedRect
    property var result
    readonly property alias closedLayer: closedLayer
    readonly property alias animation: animation

    anchors.fill: parent
    z: 1000

    function open() {
        forceActiveFocus()
        animation.forward()
    }

    function close(value) {
        result = value
        animation.reverse()
        // The entry may have moved meanwhile (a scrolled list, a resized
        // window): measure it once the next frame is laid out.
        Qt.callLater(() => {
            if (route.container)
                route.container.takeMeasurements()
        })
    }

    OpenContainerAnimation {
        id: animation
        closedRect: route.closedRect
        openRect: Qt.rect(0, 0, route.width, route.height)
        onStatusChanged: {
            if (status === OpenContainerAnimation.Completed)
                route.container.toggleHideable(true)
            else if (status === OpenContainerAnimation.Dismissed)
                route.container.routeDismissed(route.result)
        }
    }

    Keys.onEscapePressed: close(undefined)
    Keys.onBackPressed: close(undefined)

    // Modal: nothing below takes input while the route is up.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: surface
        x: animation.rect.x
        y: animation.rect.y
        width: animation.rect.width
        height: animation.rect.height
        color: Scheme.surface
        clip: true
        antialiasing: true

        // The closed view, scaled to the container's width from its top-left corner.
        Item {
            id: closedLayer
            width: route.closedRect.width
            height: route.closedRect.height
            transformOrigin: Item.TopLeft
            scale: route.closedRect.width > 0 ? surface.width / route.closedRect.width : 1
            opacity: animation.closedOpacity
        }

        // The page, laid out at the navigator's size and clipped by the container.
        Item {
            id: pageLayer
            width: Math.max(route.width, surface.width)
            height: Math.max(route.height, surface.height)
            opacity: animation.openOpacity

            DelegateHolder {
                id: page
                anchors.fill: parent
                onContentChanged: route.container.giveContainer(content)
                Component.onCompleted: {
                    initialProperties = route.container.openProperties
                    delegate = route.container.openBuilder
                }
            }
        }
    }

    Component.onDestruction: {
        if (container && container.route === route)
            container.routeDestroyed()
    }
}
