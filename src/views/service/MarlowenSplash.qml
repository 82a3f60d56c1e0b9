import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// Shown while the stored sign-in is read at start.
Rectangle {
    objectName: "marlowenSplash"
    color: Scheme.surface

    BusyIndicator {
        objectName: "splashProgress"
        anchors.centerIn: parent
        running: !Render.paused
        Material.accent: Scheme.primary
    }
}
