import QtQuick
import Vantrel.Widgets

// Rebuilds its content every `interval` (60 s where used); `count` is the
// number of ticks since it was made.
Loader {
    id: builder
    property alias interval: counter.interval
    readonly property alias count: counter.count
    TickCounter { id: counter }
}
