pragma Singleton
import QtQuick
import Vantrel.Widgets

// Opens pages on the navigator nearest to a view.
QtObject {
    // The navigator above `context` (itself when it is one).
    function of(context) { return Scopes.nearest(context, "navigator") }

    // Pushes the page made of `component` on the nearest navigator; gives
    // its route (`closed(result)` tells how it ended), or null without one.
    function push(context, component, properties) {
        const navigator = of(context)
        return navigator ? navigator.pushPage(component, properties) : null
    }

    // Closes the page that holds `context` with `result`.
    function pop(context, result) {
        const navigator = of(context)
        return navigator ? navigator.popPage(result) : false
    }

    function maybePop(context) {
        const navigator = of(context)
        return navigator ? navigator.maybePop() : false
    }
}
