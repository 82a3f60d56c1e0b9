import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell
import Vantrel.Widgets

// The notice card of the overlay: the text and at most one action button;
// dragged sideways it follows the pointer, and past 40 % of its width it goes.
Pane {
    id: card
    objectName: "noticeCard"
    // The strip the card stands in and is swiped along.
    required property Item lane
    property string noticeId: Shell.noticeId
    // How far the user has dragged it sideways; it follows the pointer.
    property real dragOffset: 0
    // The notice under the pointer when the drag began: one that times
    // out meanwhile must not pass the drag on to the next.
    property string draggedId
    // A drag past this share of the card's width dismisses it (the
    // usual swipe-away threshold); a shorter one lets it settle back.
    readonly property real dismissThreshold: 0.4
    visible: noticeId !== ""
    x: lane.width - width + dragOffset
    width: Math.min(lane.width, 500)
    padding: 0
    Material.elevation: 10
    background: Rectangle {
        objectName: "noticeBackground"
        radius: 14
        color: Scheme.surfaceContainerHigh
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
    opacity: visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 300 } }
    // It is made with the first notice: that one fades in like the later ones.
    NumberAnimation {
        id: fadeIn
        target: card; property: "opacity"; from: 0; to: 1; duration: 300
    }
    Component.onCompleted: if (visible) fadeIn.start()

    onNoticeIdChanged: {
        settle.stop()
        slideOut.stop()
        dragOffset = 0
    }

    // A notice that follows another fades through it.
    property string shownText: Shell.noticeText
    property string lastText
    onShownTextChanged: {
        // The queue empties the shown list before it shows the next notice:
        // only a list still empty once that is done ends the run of notices.
        if (shownText === "") {
            Qt.callLater(() => { if (card.shownText === "") card.lastText = "" })
            return
        }
        if (lastText !== "" && lastText !== shownText) {
            outgoing.text = lastText
            fadeThrough.restart()
        }
        lastText = shownText
    }

    // Fade-through: the old text goes in the first 35 % of 300 ms, the new one
    // comes in the rest, growing from 92 %.
    SequentialAnimation {
        id: fadeThrough
        PropertyAction { target: outgoing; property: "opacity"; value: 1 }
        PropertyAction { target: row; property: "opacity"; value: 0 }
        PropertyAction { target: row; property: "scale"; value: 0.92 }
        NumberAnimation { target: outgoing; property: "opacity"; to: 0; duration: 105; easing.type: Easing.OutCubic }
        ParallelAnimation {
            NumberAnimation { target: row; property: "opacity"; to: 1; duration: 195; easing.type: Easing.OutCubic }
            NumberAnimation { target: row; property: "scale"; to: 1; duration: 195; easing.type: Easing.OutCubic }
        }
    }

    function release() {
        if (draggedId !== noticeId || Math.abs(dragOffset) < width * dismissThreshold) {
            settle.start()
            return
        }
        slideOut.dismissedId = noticeId
        slideOut.to = dragOffset > 0 ? lane.width : -(lane.width + width)
        slideOut.start()
    }

    NumberAnimation {
        id: settle
        target: card; property: "dragOffset"; to: 0; duration: 200; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: slideOut
        property string dismissedId
        target: card; property: "dragOffset"; duration: 200; easing.type: Easing.OutCubic
        // The notice may have timed out meanwhile: cancelling a gone one changes nothing.
        onFinished: Shell.cancelNotice(dismissedId)
    }

    contentItem: Item {
        id: swipe
        implicitHeight: Math.max(54, row.implicitHeight + 16)

        Label {
            id: outgoing
            objectName: "noticeOutgoingText"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            opacity: 0
            visible: opacity > 0
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 12
            elide: Text.ElideRight
            font: Theme.labelLarge
            color: Scheme.onSurfaceVariant
        }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 16

            Label {
                objectName: "noticeText"
                width: row.width - (actionButton.visible ? actionButton.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: Shell.noticeText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Whole, as long as it stays a notice: it is up for as long as it takes to read.
                maximumLineCount: 12
                elide: Text.ElideRight
                font: Theme.labelLarge
                color: Scheme.onSurfaceVariant
            }
            CommonMinFilledButtonTheme {
                visible: Shell.noticeActionLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                Button {
                    id: actionButton
                    objectName: "noticeAction"
                    text: Shell.noticeActionLabel
                    // Tonal.
                    flat: false
                    Material.background: Scheme.secondaryContainer
                    Material.foreground: Scheme.onSecondaryContainer
                    Material.elevation: 0
                    onClicked: Shell.triggerNoticeAction(card.noticeId)
                }
            }
        }
    }

    DragHandler {
        id: dragHandler
        target: null
        yAxis.enabled: false
        onTranslationChanged: if (active && card.draggedId === card.noticeId) card.dragOffset = translation.x
        onActiveChanged: {
            if (active) {
                settle.stop()
                card.draggedId = card.noticeId
                return
            }
            card.release()
        }
    }
}
