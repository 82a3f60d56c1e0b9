import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The page change of the editor sheets' page stacks: the page slides as the
// app's pages do (with the edge shadow), stays nearly transparent until late
// in its way in, and a page being covered is gone almost at once. It takes
// over `navigator`'s transitions and wraps each page as it is shown.
Item {
    id: motion
    required property StackView navigator
    property int duration: 400
    visible: false

    readonly property Transition pushEnter: Transition {
        NumberAnimation { property: "animation"; from: 0; to: 1; duration: motion.duration }
    }
    readonly property Transition pushExit: Transition {
        NumberAnimation { property: "secondaryAnimation"; from: 0; to: 1; duration: motion.duration }
    }
    readonly property Transition popEnter: Transition {
        NumberAnimation { property: "secondaryAnimation"; from: 1; to: 0; duration: motion.duration }
    }
    readonly property Transition popExit: Transition {
        NumberAnimation { property: "animation"; from: 1; to: 0; duration: motion.duration }
    }

    // The wrapper of the route's page; the route's two animations drive it.
    function wrap(route) {
        if (!route || !route.page || route.page.parent !== route) return null
        const wrapper = wrapperComponent.createObject(route, { route: route })
        route.page.parent = wrapper.holder
        return wrapper
    }
    Connections {
        target: motion.navigator
        function onCurrentItemChanged() { motion.wrap(motion.navigator.currentItem) }
    }
    Component.onCompleted: wrap(navigator.currentItem)

    Component {
        id: wrapperComponent
        Item {
            id: wrapper
            objectName: "fadeAndSlide"
            property Item route
            readonly property alias holder: holder
            // A page comes in forward and leaves backward; each motion flips
            // the curves of the slide once it has run.
            property bool forward: route.animation < 1
            property bool secondaryForward: route.secondaryAnimation < 1
            width: route.width
            height: route.height
            opacity: Curves.at("easeInExpo", route.animation)
            Connections {
                target: wrapper.route
                function onAnimationChanged() {
                    if (wrapper.route.animation <= 0) wrapper.forward = true
                    else if (wrapper.route.animation >= 1) wrapper.forward = false
                }
                function onSecondaryAnimationChanged() {
                    if (wrapper.route.secondaryAnimation <= 0) wrapper.secondaryForward = true
                    else if (wrapper.route.secondaryAnimation >= 1) wrapper.secondaryForward = false
                }
            }
            Item {
                objectName: "coverFade"
                anchors.fill: parent
                opacity: 1 - Curves.at("easeOutExpo", wrapper.route.secondaryAnimation)
                CommonPageTransition {
                    anchors.fill: parent
                    animation: wrapper.route.animation
                    forward: wrapper.forward
                    secondaryAnimation: wrapper.route.secondaryAnimation
                    secondaryForward: wrapper.secondaryForward
                    Item {
                        id: holder
                        width: wrapper.width
                        height: wrapper.height
                    }
                }
            }
        }
    }
}
