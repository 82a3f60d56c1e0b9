import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A line of plain text that offers its whole content as a tooltip (above
// it, on a long press or while the pointer rests on it) only when it does
// not fit its width.
Label {
    id: label
    readonly property bool overflowing: truncated
    readonly property bool tooltipShown: tip.visible
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
    wrapMode: Text.NoWrap

    function showTooltip() { if (overflowing) tip.open() }

    ToolTip {
        id: tip
        text: label.text
        y: -implicitHeight - 4
        x: Math.max(0, (label.width - implicitWidth) / 2)
        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall
            color: Scheme.onInverseSurface
        }
        background: Rectangle { radius: 4; color: Scheme.inverseSurface }
        onVisibleChanged: if (visible && !label.overflowing) close()
    }
    TapHandler {
        onLongPressed: label.showTooltip()
        onTapped: tip.close()
    }
    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? label.showTooltip() : tip.close()
    }
    onOverflowingChanged: if (!overflowing) tip.close()
}
