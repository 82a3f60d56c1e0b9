import QtQuick
import Vantrel.Dashboard
import Vantrel.Widgets

// One of the eight account pictures, as an oval.
Rectangle {
    id: avatar
    property string avatarId: "a1"
    readonly property var tints: ({ a1: "#6366F1", a2: "#0EA5E9", a3: "#10B981", a4: "#F59E0B",
                                    a5: "#EF4444", a6: "#EC4899", a7: "#8B5CF6", a8: "#64748B" })
    implicitWidth: 40
    implicitHeight: 40
    radius: width / 2
    color: tints[avatarId] !== undefined ? tints[avatarId] : tints.a1
    MaterialIcon {
        anchors.centerIn: parent
        name: "person"
        size: parent.width * 0.6
        color: "white"
    }
}
