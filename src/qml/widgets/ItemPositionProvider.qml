import QtQuick

// Tells a row its place in its section: "start", "middle", "end" or "startAndEnd".
Item {
    readonly property string scopeKind: "itemPosition"
    property string position: "middle"
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
