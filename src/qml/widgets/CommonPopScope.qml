import QtQuick
import Vantrel.Widgets

// Turns a back request on its page into a question the page answers:
// `onPop(scope)` gives true (the page may close), false (it stays) or a
// promise of either. The page is never closed directly, and an answer that
// comes after the page went away closes nothing.
Item {
    id: scope
    property var onPop: function(context) { return true }
    property bool active: true
    property Item route
    // Plain data outlives the scope, so a late answer can see it is gone.
    readonly property var life: ({ alive: true })

    function requestPop() {
        const life = scope.life
        const route = scope.route
        const answer = onPop(scope)
        Promise.resolve(answer).then(function(close) {
            if (close && life.alive && route) BaseNavigator.pop(route, undefined)
        })
    }

    Component.onCompleted: {
        route = Scopes.above(scope, "route")
        if (route && active) route.popScopes.add(scope)
    }
    onActiveChanged: {
        if (!route) return
        if (active) route.popScopes.add(scope)
        else route.popScopes.remove(scope)
    }
    Component.onDestruction: {
        life.alive = false
        if (route) route.popScopes.remove(scope)
    }
}
