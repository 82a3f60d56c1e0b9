import QtQuick
import Vantrel.Widgets

// The slide-over page transition of nested sheets: the entering page comes
// in from the right edge with a faint edge shadow (from the halfway point of
// its curve), the page below moves a third of its width to the left.
Item {
    id: transition
    default property alias content: page.data
    property real animation: 1
    property bool forward: true
    property real secondaryAnimation: 0
    property bool secondaryForward: true
    readonly property var offsets: Curves.pageTransition(animation, forward, secondaryAnimation, secondaryForward)

    // Sized, not anchored: anchors would pin x and the pages would never move.
    Item {
        width: transition.width
        height: transition.height
        x: transition.offsets.secondary * width
        Item {
            id: page
            width: parent.width
            height: parent.height
            x: transition.offsets.primary * width
            Rectangle {
                objectName: "edgeShadow"
                visible: transition.offsets.shadow
                anchors { right: parent.left; top: parent.top; bottom: parent.bottom }
                width: parent.width * 0.05
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 4 / 255) }
                }
            }
        }
    }
}
