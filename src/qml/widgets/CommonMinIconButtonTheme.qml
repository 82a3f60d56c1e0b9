import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// Gives the icon button inside it the compact style of toolbars: 4 of
// padding at the sides, none above and below, no room around it for a
// larger tap target, and an icon of 20 that grows with the text scale.
Item {
    id: theme
    default property Item button: null
    readonly property real iconSize: 20 * Theme.layoutScale
    implicitWidth: button ? button.implicitWidth : 0
    implicitHeight: button ? button.implicitHeight : 0

    onButtonChanged: {
        if (!button) return
        button.parent = theme
        button.leftPadding = 4
        button.rightPadding = 4
        button.topPadding = 0
        button.bottomPadding = 0
        button.topInset = 0
        button.bottomInset = 0
        button.leftInset = 0
        button.rightInset = 0
        button.icon.width = Qt.binding(() => theme.iconSize)
        button.icon.height = Qt.binding(() => theme.iconSize)
        if (button.contentItem && button.contentItem.materialIcon === true)
            button.contentItem.size = Qt.binding(() => theme.iconSize)
    }
}
