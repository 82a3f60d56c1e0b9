import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Pages

// A link in the sidebar: only as wide as its content.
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
    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 20
    radius: 12
    color: selected ? Scheme.secondaryContainer
                    : highlight ? Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.12)
                    : (hover.hovered ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.06) : "transparent")

    Row {
        id: content
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 14
        MaterialIcon { name: link.icon; size: 22; color: link.foreground }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: link.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: link.selected || link.highlight ? Font.Bold : Font.Medium
            color: link.foreground
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: link.tapped() }
}
