import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// One page on a navigator: the page, how it moved in (and so how it leaves),
// and the value it is closed with.
Item {
    id: route
    readonly property string scopeKind: "route"
    // Follows the navigator's size, also after a resize.
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    // "axis" (the mobile layout's shared-axis motion) or "fade".
    property string kind: "fade"
    // Driven by a navigator that draws its own page transition: 0 → 1 while
    // the page comes in, and while another page covers it.
    property real animation: 1
    property real secondaryAnimation: 0
    property var result
    readonly property alias popScopes: scopes
    property Item page
    signal closed(var result)

    ScopeList { id: scopes }

    StackView.onRemoved: {
        route.closed(route.result)
        route.destroy()
    }
}
