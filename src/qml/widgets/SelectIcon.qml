import QtQuick
import Vantrel.Widgets

// The selection check mark: a 16-px check on a circle of the inverse
// primary colour, which follows a change of scheme smoothly.
Rectangle {
    id: mark
    objectName: "selectIcon"
    implicitWidth: 16 + 2 * 4
    implicitHeight: implicitWidth
    radius: width / 2
    color: Scheme.inversePrimary
    Behavior on color { ColorAnimation { duration: 200 } }

    MaterialIcon {
        anchors.centerIn: parent
        name: "check"
        size: 16
        color: Scheme.onSurface
        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
