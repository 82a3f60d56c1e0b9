import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// The frame of every dialog: a title, content scrolled in a box at most 300
// wide (the window less 40) and at most min(window − 40, 500) high, actions.
Dialog {
    id: dialog
    default property alias content: box.data
    property alias actions: actionRow.data
    // Made for one use: gone once closed.
    property bool destroyOnClose: false
    onClosed: if (destroyOnClose) dialog.destroy()
    readonly property real boxWidth: Math.min(300, Math.max(0, (parent ? parent.width : 340) - 40))
    readonly property real boxMaxHeight: Math.min(500, Math.max(0, (parent ? parent.height : 540) - 40))

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 16
        font.pixelSize: 22
        color: Scheme.onSurface
        wrapMode: Text.Wrap
    }
    contentItem: ScrollView {
        implicitWidth: dialog.boxWidth
        implicitHeight: Math.min(box.childrenRect.height, dialog.boxMaxHeight)
        contentWidth: dialog.boxWidth
        clip: true
        Item {
            id: box
            width: dialog.boxWidth
            height: childrenRect.height
        }
    }
    footer: Row {
        id: actionRow
        layoutDirection: Qt.RightToLeft
        spacing: 8
        padding: 16
        rightPadding: 24
    }
}
