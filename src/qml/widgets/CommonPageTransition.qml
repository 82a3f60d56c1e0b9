import QtQuick
import Vantrel.Widgets

// The slide-over page transition of nested sheets: the entering page comes
// in from the trailing edge with a faint edge shadow (from the halfway point
// of its curve), the page below moves a third of its width the other way.
// Right to left (`mirrored`), both move the other way round and the shadow
// falls on the page's right.
Item {
    id: transition
    default property alias content: page.data
    property real animation: 1
    property bool forward: true
    property real secondaryAnimation: 0
    property bool secondaryForward: true
    property bool mirrored: LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft
    readonly property real direction: mirrored ? -1 : 1
    readonly property var offsets: Curves.pageTransition(animation, forward, secondaryAnimation, secondaryForward)

    // Sized, not anchored: anchors would pin x and the pages would never move.
    Item {
        width: transition.width
        height: transition.height
        x: transition.direction * transition.offsets.secondary * width
        Item {
            id: page
            width: parent.width
            height: parent.height
            x: transition.direction * transition.offsets.primary * width
            // Drawn outside the page, from its leading edge outwards: darkest
            // at the edge, gone at 5 % of the width.
            Rectangle {
                objectName: "edgeShadow"
                visible: transition.offsets.shadow
                x: transition.mirrored ? parent.width : -width
                height: parent.height
                width: parent.width * 0.05
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: transition.mirrored ? Qt.rgba(0, 0, 0, 4 / 255) : "transparent" }
                    GradientStop { position: 1; color: transition.mirrored ? "transparent" : Qt.rgba(0, 0, 0, 4 / 255) }
                }
            }
        }
    }
}
