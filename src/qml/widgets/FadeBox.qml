import QtQuick
import Vantrel.Widgets

// Cross-fades to new content when `key` changes (300 ms; in ease-out, out
// ease-in), both centred.
ContentSwitcher {
    switchInCurve: "easeOut"
    switchOutCurve: "easeIn"
    alignment: Qt.AlignCenter
    opacityAt: function(animation, entering) { return animation }
}
