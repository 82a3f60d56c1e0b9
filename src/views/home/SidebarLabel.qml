import QtQuick
import QtQuick.Controls

// A sidebar label in the window's font (so at the text scale), wrapped at
// word breaks to two lines, then elided. A word wider than the line (a
// one-word label at a large text scale, a long compound in a translation)
// makes the text shrink, to 60 % of its size and no smaller than 11 px,
// rather than break in the middle; only a word too wide even then is broken.
Item {
    id: root
    property string text
    property color color
    property int weight: Font.Medium
    // The text on one line at full size: the width it asks for.
    readonly property real naturalWidth: probe.implicitWidth
    readonly property alias label: shown
    readonly property real smallestFit: probe.font.pixelSize > 0 ? Math.min(1, Math.max(0.6, 11 / probe.font.pixelSize)) : 0.75
    // How much the text shrinks so that its widest word fits.
    readonly property real fit: probe.contentWidth > root.width && root.width > 0
                                ? Math.max(smallestFit, root.width / probe.contentWidth) : 1

    implicitWidth: naturalWidth
    implicitHeight: shown.implicitHeight

    // At full size and wrapped at word breaks, wider than the line only when a word is.
    Label {
        id: probe
        visible: false
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: root.weight
    }
    Label {
        id: shown
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        wrapMode: probe.contentWidth * root.smallestFit > root.width ? Text.Wrap : Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: root.color
        // A new font: changing the probe's own would feed back into the fit.
        font: {
            const base = probe.font
            const size = base.pixelSize > 0 ? { pixelSize: Math.floor(base.pixelSize * root.fit) }
                                            : { pointSize: base.pointSize * root.fit }
            return Qt.font(Object.assign({ family: base.family, weight: root.weight }, size))
        }
    }
}
