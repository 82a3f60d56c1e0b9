import QtQuick
import Vantrel.Widgets

// Material fade-through to new content when `key` changes (300 ms): the old
// content fades out in the first 30 %, then the new one fades in and grows
// from 92 %. Aligned centre-left unless told otherwise.
ContentSwitcher {
    alignment: Qt.AlignLeft | Qt.AlignVCenter
    // The new content runs the animation forward; the old one is covered
    // by it, so its value counts down from 1 as the new one's rises.
    opacityAt: function(animation, entering) {
        if (entering)
            return Curves.at("legacyDecelerate", Math.max(0, (animation - 0.3) / 0.7))
        return 1 - Curves.at("legacyAccelerate", Math.min(1, (1 - animation) / 0.3))
    }
    scaleAt: function(animation, entering) {
        if (!entering) return 1
        return 0.92 + 0.08 * Curves.at("legacyDecelerate", Math.max(0, (animation - 0.3) / 0.7))
    }
}
