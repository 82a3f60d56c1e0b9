import QtQuick
import Qt5Compat.GraphicalEffects
import Vantrel.Widgets

// What `source` draws behind this item, blurred (Gaussian, `sigma` in both
// directions, edges clamped): the backdrop of a header floating over a list
// (sigma 12), or of the page behind a dialog or side sheet (sigma 5). Put it
// under the header's own background; `source` must not contain this item.
//
// The blur runs at half resolution with half the sigma and is drawn scaled
// up, which looks the same and costs an eighth; it is kept as a texture and
// redone only when the backdrop changes, so fading it costs nothing more.
//
// A source that paints no background of its own (a page on the window's
// surface) blurs to partly transparent pixels: `underlay`, the colour below
// the source, goes under the blur, or the sharp page would show through.
Item {
    id: backdrop
    property Item source
    property real sigma: 5
    property color underlay: "transparent"
    readonly property rect area: source ? backdrop.mapToItem(source, 0, 0, width, height) : Qt.rect(0, 0, 0, 0)

    Rectangle {
        anchors.fill: parent
        visible: backdrop.underlay.a > 0 && backdrop.source !== null
        color: backdrop.underlay
    }

    Item {
        width: Math.ceil(backdrop.width / 2)
        height: Math.ceil(backdrop.height / 2)
        scale: 2
        transformOrigin: Item.TopLeft

        ShaderEffectSource {
            id: cut
            anchors.fill: parent
            sourceItem: backdrop.source
            sourceRect: backdrop.area
            textureSize: Qt.size(width, height)
            live: true
            visible: false
        }
        GaussianBlur {
            anchors.fill: parent
            visible: backdrop.source !== null && backdrop.sigma > 0
            source: cut
            cached: true
            deviation: backdrop.sigma / 2
            radius: Math.ceil(backdrop.sigma / 2 * 2.5)
            samples: 2 * radius + 1
            transparentBorder: false
        }
    }
}
