import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Pages

// A page's row in the sidebar; its label keeps inside the row's padding.
Rectangle {
    id: row
    property string icon
    property string label
    property bool selected: false
    signal tapped()

    readonly property color foreground: selected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
    implicitWidth: 14 + glyph.width + 14 + text.naturalWidth + 14
    implicitHeight: Math.max(glyph.height, text.implicitHeight) + 22
    radius: 12
    color: selected ? Scheme.secondaryContainer : (hover.hovered ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.06) : "transparent")

    MaterialIcon {
        id: glyph
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        name: row.icon
        size: 22
        color: row.foreground
    }
    SidebarLabel {
        id: text
        objectName: "rowLabel"
        anchors { left: glyph.right; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: Math.max(0, Math.min(naturalWidth, row.width - x - 14))
        text: row.label
        weight: row.selected ? Font.Bold : Font.Medium
        color: row.foreground
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: row.tapped() }
}
