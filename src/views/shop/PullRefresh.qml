import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// Pull to refresh for `flickable`: a circle comes down with the pull, its
// arrow turning; let go past `threshold` it asks for `refresh` and spins
// until `loading` ends. A sibling of the flickable, declared after it.
Item {
    id: pull
    objectName: "pullRefresh"
    required property Flickable flickable
    property bool loading: false
    property real threshold: 64
    signal refresh()

    // How far the content is pulled below its top.
    readonly property real distance: Math.max(0, -(flickable.contentY - flickable.originY + flickable.topMargin))
    readonly property real progress: Math.min(1, distance / threshold)
    // A refresh this pull started, until its load has ended.
    property bool refreshing: false
    onLoadingChanged: if (!loading) refreshing = false

    width: 40
    height: 40
    visible: distance > 0 || refreshing
    x: flickable.x + (flickable.width - width) / 2
    y: flickable.y + 16 * (refreshing ? 1 : progress)
    scale: refreshing ? 1 : 0.5 + 0.5 * progress

    Connections {
        target: pull.flickable
        function onDragEnded() {
            if (pull.distance < pull.threshold || pull.loading) return
            pull.refreshing = true
            pull.refresh()
            // A load that ended at once leaves nothing to wait for.
            if (!pull.loading) pull.refreshing = false
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Scheme.surfaceContainerHigh
        border.color: Scheme.outlineVariant
        opacity: pull.refreshing ? 1 : pull.progress
    }
    MaterialIcon {
        anchors.centerIn: parent
        visible: !pull.refreshing
        name: "refresh"
        size: 22
        color: Scheme.primary
        opacity: pull.progress
        rotation: pull.progress * 270
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 28
        height: 28
        visible: pull.refreshing
        running: visible
    }
}
