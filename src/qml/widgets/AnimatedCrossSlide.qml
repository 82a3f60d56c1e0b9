import QtQuick
import Vantrel.Widgets

// Switches between two children by sliding the first out to the left and the
// second in from the right (250 ms; linear, ease-out), resizing to the child
// on top; the child below takes no input.
Item {
    id: slide
    property Item firstChild
    property Item secondChild
    property bool showSecond: false
    property real progress: showSecond ? 1 : 0
    readonly property Item shownChild: progress > 0.5 || showSecond && progress > 0 ? secondChild : firstChild
    clip: true
    implicitWidth: shownChild ? shownChild.implicitWidth : 0
    implicitHeight: shownChild ? shownChild.implicitHeight : 0
    Behavior on implicitHeight { NumberAnimation { duration: 250 } }
    Behavior on progress { NumberAnimation { duration: 250 } }

    Item {
        anchors.fill: parent
        data: slide.firstChild ? [slide.firstChild] : []
        x: -width * slide.progress
        opacity: 1 - slide.progress
        enabled: !slide.showSecond
    }
    Item {
        anchors.fill: parent
        data: slide.secondChild ? [slide.secondChild] : []
        x: width * (1 - Curves.easeOutAt(slide.progress))
        opacity: Curves.easeOutAt(slide.progress)
        enabled: slide.showSecond
    }
}
