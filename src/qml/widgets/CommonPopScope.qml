import QtQuick
import Vantrel.Widgets

// Turns a back request on its page into a question the page answers:
// `onPop` gives true (the page may close), false (it stays) or a promise of
// either. The page is never closed directly.
Item {
    id: scope
    property var onPop: function() { return true }
    property bool active: true
    property Item route

    function requestPop() {
        const answer = onPop()
        Promise.resolve(answer).then(function(close) {
            if (close && scope.route) BaseNavigator.pop(scope.route, undefined)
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
    Component.onDestruction: if (route) route.popScopes.remove(scope)
}
