import QtQuick
import Vantrel.Widgets

// Removes a list row with an animation when its owner sets `dismiss` (400 ms):
// "normal" slides it out to the right, then closes the gap; "resize" fades it,
// then closes the gap. `dismissed` comes once per run, and not at all when the
// row went away meanwhile.
Item {
    id: row
    default property alias content: holder.data
    property bool dismiss: false
    property string effect: "normal"
    property real t: 0
    readonly property bool dismissing: run.running
    signal dismissed()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height * (1 - Curves.legacyAt(effect === "normal" ? Math.max(0, (t - 0.3) / 0.7)
                                                                                          : Math.max(0, (t - 0.2) / 0.8)))
    clip: true
    onDismissChanged: if (dismiss) start()
    Component.onCompleted: if (dismiss) start()
    function start() { if (!run.running && t === 0) run.start() }

    NumberAnimation {
        id: run
        target: row; property: "t"; from: 0; to: 1; duration: 400
        onFinished: row.dismissed()
    }
    Item {
        id: holder
        width: parent.width
        height: childrenRect.height
        x: row.effect === "normal" ? width * Curves.legacyAt(row.t) : 0
        opacity: row.effect === "resize" ? 1 - Curves.legacyAt(Math.min(1, row.t / 0.6)) : 1
    }
}
