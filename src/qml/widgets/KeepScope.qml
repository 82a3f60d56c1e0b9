import QtQuick
import Vantrel.Widgets

// Content that is made when first `shown` and, while `keep` is set, stays
// alive (with its state) when it is no longer shown; without `keep` it goes
// when hidden and is made anew when shown again.
Loader {
    id: scope
    property bool keep: false
    property bool shown: true
    property bool visited: false
    active: shown || (keep && visited)
    onShownChanged: if (shown) visited = true
    Component.onCompleted: if (shown) visited = true
}
