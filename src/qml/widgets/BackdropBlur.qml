import QtQuick
import Qt5Compat.GraphicalEffects
import Vantrel.Widgets

// What `source` draws behind this item, blurred (Gaussian, `sigma` in both
// directions, edges clamped): the backdrop of a header floating over a list
// (sigma 12), or of the page behind a dialog or side sheet (sigma 5). Put it
// under the header's own background; `source` must not contain this item.
Item {
    id: backdrop
    property Item source
    property real sigma: 5
    readonly property rect area: source ? backdrop.mapToItem(source, 0, 0, width, height) : Qt.rect(0, 0, 0, 0)

    ShaderEffectSource {
        id: cut
        anchors.fill: parent
        sourceItem: backdrop.source
        sourceRect: backdrop.area
        live: true
        visible: false
    }
    GaussianBlur {
        anchors.fill: parent
        visible: backdrop.source !== null && backdrop.sigma > 0
        source: cut
        deviation: backdrop.sigma
        radius: Math.ceil(backdrop.sigma * 2.5)
        samples: 2 * radius + 1
        transparentBorder: false
    }
}
