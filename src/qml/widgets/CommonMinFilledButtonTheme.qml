import QtQuick
import QtQuick.Controls

// Gives the filled button inside it the compact style of dense rows: 8 of
// padding at the sides, none above and below, and a tap target no taller
// than the button itself.
Item {
    id: theme
    default property Item button: null
    implicitWidth: button ? button.implicitWidth : 0
    implicitHeight: button ? button.implicitHeight : 0

    onButtonChanged: {
        if (!button) return
        button.parent = theme
        button.leftPadding = 8
        button.rightPadding = 8
        button.topPadding = 0
        button.bottomPadding = 0
        button.topInset = 0
        button.bottomInset = 0
    }
}
