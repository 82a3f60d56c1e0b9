import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.Pages

// A link in the sidebar: only as wide as its content, and never wider than
// the width its column gives it, inside which its label keeps.
Rectangle {
    id: link
    property string icon
    property string label
    property bool selected: false
    property bool danger: false
    property bool highlight: false
    signal tapped()

    readonly property color foreground: danger ? Scheme.error : highlight ? Scheme.primary
                                        : selected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
    // In the sidebar's column: at its left, with the rows' outer margin, and
    // capped, or the column would widen to the link and push the rows' pills
    // and the dividers past the sidebar's edge.
    Layout.leftMargin: 8
    Layout.rightMargin: 8
    Layout.topMargin: 1
    Layout.bottomMargin: 1
    Layout.maximumWidth: parent ? Math.max(0, parent.width - 16) : Number.POSITIVE_INFINITY
    implicitWidth: 10 + glyph.width + 14 + text.naturalWidth + 14
    implicitHeight: Math.max(glyph.height, text.implicitHeight) + 20
    radius: 12
    color: selected ? Scheme.secondaryContainer
                    : highlight ? Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.12)
                    : (hover.hovered ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.06) : "transparent")

    MaterialIcon {
        id: glyph
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        name: link.icon
        size: 22
        color: link.foreground
    }
    SidebarLabel {
        id: text
        objectName: "linkLabel"
        anchors { left: glyph.right; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: Math.max(0, Math.min(naturalWidth, link.width - x - 14))
        text: link.label
        weight: link.selected || link.highlight ? Font.Bold : Font.Medium
        color: link.foreground
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: link.tapped() }
}
