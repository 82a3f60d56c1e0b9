import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A stack of pages. A page pushed while the window has the mobile layout moves
// in along the horizontal axis (300 ms); otherwise it fades in (200 ms). A
// page keeps its motion when it leaves, whatever the layout by then.
StackView {
    id: navigator
    readonly property string scopeKind: "navigator"
    // Read at every push; the layout of the window by default.
    property bool mobile: ViewEnvironment.mobileView
    property string motion: "fade"
    property Component home
    // Sheets open over the pages, newest last. They are no pages of the
    // stack, yet back closes them before any page.
    readonly property alias sheets: sheetList
    readonly property bool canPop: depth > 1 || sheetList.count > 0

    ScopeList { id: sheetList }

    function routeOf(page) { return page ? Scopes.above(page, "route") : null }

    // Shows the page made of `component`; gives its route, whose `closed`
    // tells the value the page was closed with (undefined for none).
    // A route belongs to the navigator, so that it ends with the navigator
    // while the engine is still whole; a route left to the script engine's
    // collector would outlive the window and re-evaluate its bindings while
    // the engine is being torn down.
    function pushPage(component, properties) {
        const route = routeComponent.createObject(navigator, { kind: navigator.mobile ? "axis" : "fade" })
        route.page = component.createObject(route, Object.assign({ width: Qt.binding(() => route.width),
                                                                   height: Qt.binding(() => route.height) },
                                                                 properties || {}))
        navigator.motion = route.kind
        navigator.push(route)
        return route
    }

    // Closes the top page with `result`; the first page stays.
    function popPage(result) {
        if (depth <= 1) return false
        currentItem.result = result
        navigator.motion = currentItem.kind
        navigator.pop()
        return true
    }

    // Closes the newest open sheet; false when none is open.
    function closeTopSheet() {
        const sheet = sheetList.top()
        if (!sheet) return false
        sheetList.remove(sheet)
        sheet.close(undefined)
        return true
    }

    // Goes back to the first page, closing the sheets over it.
    function popToFirst() {
        while (closeTopSheet()) {}
        while (depth > 1) popPage(undefined)
    }

    // Shows a sheet made of `component` over the pages.
    function showSheet(component, properties) {
        const sheet = component.createObject(navigator, properties)
        if (sheet) sheetList.add(sheet)
        return sheet
    }

    // A back request: the newest open sheet takes it first (a sheet with
    // pages or an editor of its own answers it itself, any other closes);
    // else the top page's pop scope decides when it has one; otherwise the
    // page is closed. False when there was nothing to close.
    function maybePop() {
        const sheet = sheetList.top()
        if (sheet && sheet.onBack) {
            sheet.onBack()
            return true
        }
        if (closeTopSheet()) return true
        const route = currentItem
        const scope = route ? route.popScopes.top() : null
        if (scope) {
            scope.requestPop()
            return true
        }
        return popPage(undefined)
    }

    Component.onCompleted: {
        if (home) {
            const route = routeComponent.createObject(navigator, { kind: "fade" })
            route.page = home.createObject(route, { width: Qt.binding(() => route.width),
                                                   height: Qt.binding(() => route.height) })
            navigator.push(route, {}, StackView.Immediate)
        }
    }

    Component { id: routeComponent; Route {} }

    // Shared axis: the new page slides 30 px in and fades in after the first
    // 30 %; the old one slides 30 px out and fades out in that time.
    pushEnter: motion === "axis" ? axisEnterForward : fadeEnter
    pushExit: motion === "axis" ? axisExitForward : stay
    popEnter: motion === "axis" ? axisEnterBackward : stay
    popExit: motion === "axis" ? axisExitBackward : fadeExit
    replaceEnter: fadeEnter
    replaceExit: fadeExit

    Transition {
        id: axisEnterForward
        NumberAnimation { property: "x"; from: 30; to: 0; duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.legacy }
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: 90 }
            NumberAnimation { property: "opacity"; to: 1; duration: 210; easing.type: Easing.OutCubic }
        }
    }
    Transition {
        id: axisExitForward
        NumberAnimation { property: "x"; from: 0; to: -30; duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.legacy }
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90; easing.type: Easing.InCubic }
    }
    Transition {
        id: axisEnterBackward
        NumberAnimation { property: "x"; from: -30; to: 0; duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.legacy }
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: 90 }
            NumberAnimation { property: "opacity"; to: 1; duration: 210; easing.type: Easing.OutCubic }
        }
    }
    Transition {
        id: axisExitBackward
        NumberAnimation { property: "x"; from: 0; to: 30; duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.legacy }
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90; easing.type: Easing.InCubic }
    }
    // Desktop: the new page fades in over the old one, which stays put.
    Transition {
        id: fadeEnter
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
    }
    Transition {
        id: fadeExit
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
    }
    Transition {
        id: stay
        PauseAnimation { duration: 200 }
    }

    // Off where the same colour is already painted below: under a software
    // renderer every full-size layer costs each frame.
    property bool paintsBackground: true
    background: Rectangle { visible: navigator.paintsBackground; color: Scheme.surface }
}
