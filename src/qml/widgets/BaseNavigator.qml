pragma Singleton
import QtQuick
import Vantrel.Widgets

// Opens pages on the navigator nearest to a view, and shows forms and
// details as a bottom sheet (mobile layout) or a side sheet (otherwise), or
// as a page. Each gives an object whose `closed(result)` tells how it ended
// (undefined: dismissed). One singleton: two in one module would import
// each other.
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

    // Made by URL: a singleton that names its module's types makes a cycle.
    readonly property Component sideSheet: ComponentCache.of(Qt.resolvedUrl("ModalSideSheet.qml"))
    readonly property Component bottomSheet: ComponentCache.of(Qt.resolvedUrl("ModalBottomSheet.qml"))
    readonly property Component pageInSheet: ComponentCache.of(Qt.resolvedUrl("SheetPage.qml"))

    // On the navigator nearest to `context`.
    function showModalSideSheet(context, component, properties, options) {
        const navigator = Scopes.nearest(context, "navigator")
        if (!navigator) return null
        const o = options || {}
        return navigator.showSheet(sideSheet, { content: component, properties: properties || {},
                                                maxWidth: o.maxWidth !== undefined ? o.maxWidth : 360,
                                                blur: o.blur !== undefined ? !!o.blur : true,
                                                backdrop: navigator.currentItem })
    }

    function showSheet(context, component, properties, options) {
        if (ViewEnvironment.mobileView) {
            const navigator = Scopes.nearest(context, "navigator")
            const o = options || {}
            return navigator ? navigator.showSheet(bottomSheet, { content: component, properties: properties || {},
                                                                  isScrollControlled: !!o.isScrollControlled })
                             : null
        }
        return showModalSideSheet(context, component, properties, options)
    }

    // A page in the mobile layout (or with `forcePage`), else a side sheet.
    function showExtend(context, component, properties, options) {
        const o = options || {}
        if (ViewEnvironment.mobileView || o.forcePage)
        {
            const navigator = Scopes.nearest(context, "navigator")
            return navigator ? navigator.pushPage(pageInSheet, { content: component, contentProperties: properties || {} }) : null
        }
        return showModalSideSheet(context, component, properties, options)
    }
}
