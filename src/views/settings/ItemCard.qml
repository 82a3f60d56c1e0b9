import QtQuick
import Vantrel.Widgets

// A titled block of the theme page: the header (icon, label, actions) above
// the content, 16 apart.
Column {
    id: card
    property string label
    property string iconName
    property alias headerActions: header.actions
    default property alias content: holder.data
    width: parent ? parent.width : implicitWidth
    spacing: 16

    InfoHeader {
        id: header
        width: card.width
        info: ({ label: card.label, iconName: card.iconName })
    }
    Column {
        id: holder
        width: card.width
    }
}
