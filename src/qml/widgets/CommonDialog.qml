import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// The frame of every dialog: a title, content scrolled in a box at most 300
// wide (the window less 40) and at most min(window − 40, 500) high, actions.
// The box follows the window when it is resized.
Dialog {
    id: dialog
    default property alias content: box.data
    property alias actions: actionRow.data
    // Made for one use: gone once closed.
    property bool destroyOnClose: false
    // What a dismissal (Escape, a tap outside) answers.
    property var dismissedAnswer: undefined
    // Told once per opening, with what the dialog closed with: the value
    // given to finish(), else `dismissedAnswer`.
    signal answered(var answer)
    property bool answerGiven: false
    // What shows blurred under the dimming (never an item that holds the
    // dialog); none: the dimming alone.
    property Item blurSource: null

    // Closes the dialog with `value` as its answer.
    function finish(value) {
        if (!answerGiven) {
            answerGiven = true
            dialog.answered(value)
        }
        dialog.close()
    }
    onAboutToShow: answerGiven = false
    onClosed: {
        if (!answerGiven) {
            answerGiven = true
            dialog.answered(dialog.dismissedAnswer)
        }
        if (destroyOnClose) dialog.destroy()
    }
    readonly property real boxWidth: ListGeometry.dialogContentWidth(parent ? parent.width : 340)
    readonly property real boxMaxHeight: ListGeometry.dialogContentMaxHeight(parent ? parent.height : 540)
    // In a short window the box gives up what the title and the actions take,
    // so the whole dialog stays in the window.
    readonly property real boxHeightLimit: Math.max(0, Math.min(boxMaxHeight, (parent ? parent.height : 540) - 40
                                                                - topPadding - bottomPadding
                                                                - (header && header.visible ? header.height : 0)
                                                                - (footer && footer.visible ? footer.height : 0)))
    readonly property alias scrollView: scroll

    // Scrolls the content so that `target` (an item in it) shows at the top,
    // as far as the content goes.
    function reveal(target) {
        const flick = scroll.contentItem
        const top = target.mapToItem(box, 0, 0).y
        flick.contentY = ListGeometry.revealOffset(top, flick.height, box.height)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // Set, not taken from the content: the wrapped title would feed back into it.
    width: boxWidth + leftPadding + rightPadding
    modal: true
    Overlay.modal: Item {
        // By URL: the blur's effects module loads with the first dialog that
        // blurs, not with every page that declares a dialog.
        Loader {
            anchors.fill: parent
            active: dialog.blurSource !== null
            source: active ? "qrc:/Vantrel/Widgets/BackdropBlur.qml" : ""
            onLoaded: {
                item.sigma = 5
                item.underlay = Qt.binding(() => Scheme.surface)
                item.source = Qt.binding(() => dialog.blurSource)
            }
        }
        // Black at 38 % in both themes: the style's dim colour is light in the dark theme.
        Rectangle {
            objectName: "dialogScrim"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.38)
        }
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 16
        font: Theme.titleLarge
        color: Scheme.onSurface
        wrapMode: Text.Wrap
    }
    contentItem: ScrollView {
        id: scroll
        objectName: "dialogScroll"
        implicitWidth: dialog.boxWidth
        implicitHeight: Math.min(box.childrenRect.height, dialog.boxHeightLimit)
        contentWidth: dialog.boxWidth
        contentHeight: box.height
        clip: true
        Item {
            id: box
            width: dialog.boxWidth
            height: childrenRect.height
        }
    }
    footer: Row {
        id: actionRow
        visible: children.length > 0
        layoutDirection: Qt.RightToLeft
        spacing: 8
        padding: 16
        rightPadding: 24
    }
}
