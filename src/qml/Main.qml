import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.Service
import Vantrel.Support

// The app's one window: the title bar above the navigator, the dialogs over
// the content, the notices above everything. The start-up shows it.
ThemedWindow {
    id: window
    objectName: "mainWindow"
    width: 1040
    height: 760
    minimumWidth: 900
    minimumHeight: 660
    visible: false
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Marlowen marlowen"

    // The window font is the body style that Measure lays out with.
    font: Shell.font

    // The views' colour roles follow the theme in force.
    Binding {
        target: Scheme
        property: "dark"
        value: Shell.dark
    }

    // Ctrl+W closes like the close button (back or exit).
    Shortcut {
        sequence: "Ctrl+W"
        context: Qt.WindowShortcut
        onActivated: Shell.handleBackOrExit()
    }

    Item {
        id: chain
        objectName: "managerChain"
        anchors.fill: parent
        onWidthChanged: Shell.updateViewSize(width, height)
        onHeightChanged: Shell.updateViewSize(width, height)
        Component.onCompleted: Shell.updateViewSize(width, height)

        // Any pointer over the window brings paused drawing back.
        HoverHandler {
            onPointChanged: Shell.pointerHover()
        }

        Item {
            id: content
            objectName: "content"
            anchors.fill: parent
            anchors.topMargin: Shell.headerHeight

            Navigator {
                id: navigator
                objectName: "navigator"
                anchors.fill: parent
                home: Component { MarlowenGate {} }
                // The window paints the surface below it.
                paintsBackground: false
            }

            UpdateSheetHost {
                navigator: navigator
            }

            DialogHost {
                anchors.fill: parent
                z: 1
                backdrop: navigator
            }
        }

        WindowHeader {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
        }
    }

    NoticeOverlay {
        anchors.fill: parent
        z: 2
    }
}
