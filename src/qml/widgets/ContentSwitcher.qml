import QtQuick
import Vantrel.Widgets

// Shows `sourceComponent` and, when `key` changes, plays the content that
// leaves out and the new content in, each from where it stands (a switch
// back halfway reverses smoothly). A new component under the same key takes
// the place of the old one without motion. The boxes that switch content
// set how an entry looks at its curved `animation`: 0 is gone, 1 is shown;
// `entering` tells which way it runs.
Item {
    id: switcher
    property Component sourceComponent
    property var key
    property int duration: Curves.contentSwitchDuration
    property string switchInCurve: "linear"
    property string switchOutCurve: "linear"
    property int alignment: Qt.AlignCenter
    property var opacityAt: function(animation, entering) { return 1 }
    property var scaleAt: function(animation, entering) { return 1 }
    property var turnsAt: function(animation, entering) { return 0 }
    // The content shown now (the one entering while a switch plays).
    readonly property Item current: d.current ? d.current.content : null
    readonly property bool switching: d.leaving > 0 || (d.current !== null && d.current.progress < 1)

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? current.implicitHeight : 0

    QtObject {
        id: d
        property Item current: null
        property int leaving: 0
        property var shownKey
        property Component shownComponent: null
        property bool ready: false
        property bool pending: false
    }

    function build(entry) {
        if (!switcher.sourceComponent) return
        const content = switcher.sourceComponent.createObject(entry)
        if (!content) return
        // Content without a size of its own fills the box; the rest keeps its own.
        if (content.implicitWidth <= 0) content.width = Qt.binding(() => entry.width)
        if (content.implicitHeight <= 0) content.height = Qt.binding(() => entry.height)
        entry.content = content
    }

    function switchContent(animate) {
        const old = d.current
        d.current = null
        if (old) {
            if (animate) {
                ++d.leaving
                old.entering = false
                old.run(0)
            } else {
                old.destroy()
            }
        }
        d.shownKey = switcher.key
        d.shownComponent = switcher.sourceComponent
        if (!switcher.sourceComponent) return
        const entry = entryComponent.createObject(switcher, { entering: true, progress: animate ? 0 : 1 })
        build(entry)
        d.current = entry
        if (animate) entry.run(1)
    }

    // Key and component usually change together from one state: both are
    // taken in once they have settled.
    function settle() {
        d.pending = false
        if (switcher.key !== d.shownKey) {
            switchContent(true)
        } else if (switcher.sourceComponent !== d.shownComponent) {
            // Same key: the content is updated in place.
            d.shownComponent = switcher.sourceComponent
            if (!d.current) {
                switchContent(false)
                return
            }
            if (d.current.content) d.current.content.destroy()
            d.current.content = null
            build(d.current)
        }
    }
    function schedule() {
        if (!d.ready || d.pending) return
        d.pending = true
        Qt.callLater(() => switcher.settle())
    }
    onKeyChanged: schedule()
    onSourceComponentChanged: schedule()
    Component.onCompleted: {
        d.ready = true
        switchContent(false)
    }

    Component {
        id: entryComponent
        Item {
            id: entry
            property Item content: null
            property bool entering: true
            property real progress: 0
            readonly property real animation: Curves.at(entering ? switcher.switchInCurve : switcher.switchOutCurve,
                                                        progress)
            width: content && content.implicitWidth > 0 ? content.implicitWidth : switcher.width
            height: content && content.implicitHeight > 0 ? content.implicitHeight : switcher.height
            x: (switcher.alignment & Qt.AlignLeft) ? 0
               : (switcher.alignment & Qt.AlignRight) ? switcher.width - width : (switcher.width - width) / 2
            y: (switcher.alignment & Qt.AlignTop) ? 0
               : (switcher.alignment & Qt.AlignBottom) ? switcher.height - height : (switcher.height - height) / 2
            z: entering ? 1 : 0
            opacity: Math.max(0, Math.min(1, switcher.opacityAt(animation, entering)))
            scale: switcher.scaleAt(animation, entering)
            rotation: 360 * switcher.turnsAt(animation, entering)
            // Only the entry on top takes input.
            enabled: entering

            function run(to) {
                runner.stop()
                runner.to = to
                runner.duration = Math.abs(to - progress) * switcher.duration
                runner.start()
            }
            NumberAnimation {
                id: runner
                target: entry
                property: "progress"
                onFinished: {
                    if (entry.entering) return
                    --d.leaving
                    entry.destroy()
                }
            }
        }
    }
}
