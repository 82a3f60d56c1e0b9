import QtQuick
import Vantrel.Widgets

// A floating button with a margin of 16 on every side.
Item {
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32
    width: implicitWidth
    height: implicitHeight
    Item {
        id: holder
        x: 16
        y: 16
        width: childrenRect.width
        height: childrenRect.height
    }
}
