import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Pages

// A page's row in the sidebar.
Rectangle {
    id: row
    property string icon
    property string label
    property bool selected: false
    signal tapped()

    implicitHeight: content.implicitHeight + 22
    radius: 12
    color: selected ? Scheme.secondaryContainer : (hover.hovered ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.06) : "transparent")

    Row {
        id: content
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 14
        MaterialIcon {
            name: row.icon
            size: 22
            color: row.selected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: row.selected ? Font.Bold : Font.Medium
            color: row.selected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: row.tapped() }
}
