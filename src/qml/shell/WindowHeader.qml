import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell
import Vantrel.Widgets

// The app's own title bar: drag to move, double click to maximise or restore,
// and pin, minimise, maximise and close at the right end.
Rectangle {
    id: header
    objectName: "windowHeader"
    height: Shell.headerHeight
    // The accent at 38/255 over the window's surface, which is all that lies
    // below: mixed here and drawn opaque, the first frame needs no blended fill.
    color: Qt.tint(Scheme.surface, Qt.rgba(Material.accentColor.r, Material.accentColor.g, Material.accentColor.b, 38 / 255))

    property bool isMaximized: false
    property bool isAlwaysOnTop: false

    function updateMaximized() { isMaximized = Shell.toggleMaximized() }
    function updatePin() { isAlwaysOnTop = Shell.togglePin() }

    Component.onCompleted: {
        isMaximized = Shell.isMaximized()
        isAlwaysOnTop = Shell.isAlwaysOnTop()
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: Shell.startDragging()
        onDoubleClicked: header.updateMaximized()
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height

        component HeaderButton: ToolButton {
            property string iconName
            property int iconSize: 24
            height: header.height
            width: header.height + 4
            icon.source: "icons/" + iconName + ".svg"
            icon.width: iconSize
            icon.height: iconSize
            icon.color: Material.foreground
            focusPolicy: Qt.NoFocus
        }

        HeaderButton {
            objectName: "pinButton"
            iconName: header.isAlwaysOnTop ? "pin" : "pin_outlined"
            onClicked: header.updatePin()
        }
        HeaderButton {
            objectName: "minimizeButton"
            iconName: "minimize"
            onClicked: Shell.minimize()
        }
        HeaderButton {
            objectName: "maximizeButton"
            iconName: header.isMaximized ? "restore" : "maximize"
            iconSize: header.isMaximized ? 20 : 24
            onClicked: header.updateMaximized()
        }
        HeaderButton {
            objectName: "closeButton"
            iconName: "close"
            onClicked: Shell.handleBackOrExit()
        }
    }
}
