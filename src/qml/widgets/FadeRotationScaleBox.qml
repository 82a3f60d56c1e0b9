import QtQuick
import Vantrel.Widgets

// Turns, fades and scales new content in when `key` changes (300 ms; in
// ease-out-back, out ease-in-back): from 0.8 turn, 60 % opacity and
// nothing, while the old content plays the same backwards. Centred unless
// told otherwise.
ContentSwitcher {
    switchInCurve: "easeOutBack"
    switchOutCurve: "easeInBack"
    alignment: Qt.AlignCenter
    turnsAt: function(animation, entering) { return 0.8 + 0.2 * animation }
    opacityAt: function(animation, entering) { return 0.6 + 0.4 * animation }
    scaleAt: function(animation, entering) { return Math.max(0, animation) }
}
