import QtQuick
import Vantrel.Shell

// Short notices above everything: one at a time at the right edge, swiped
// away sideways, with at most one action button.
Item {
    id: overlay
    objectName: "noticeOverlay"

    // The strip at the top that the card stands in and is swiped along.
    Item {
        id: lane
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: Shell.overlayTopOffset + 8
        height: cardLoader.item && cardLoader.item.visible ? cardLoader.item.height : 0
        Behavior on height { NumberAnimation { duration: 100 } }

        // The card is compiled and made with the first notice, not with the
        // window, and stays for the ones after it.
        Loader {
            id: cardLoader
            function make() {
                if (!item && Shell.noticeId !== "") setSource("qrc:/Vantrel/Shell/NoticeCard.qml", { lane: lane })
            }
            Component.onCompleted: make()
            Connections {
                target: Shell
                function onNoticeIdChanged() { cardLoader.make() }
            }
        }
    }
}
