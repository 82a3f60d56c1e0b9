import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1040
    height: 760
    minimumWidth: 900
    minimumHeight: 660
    visible: true
    title: "Marlowen marlowen"

    Material.theme: Material.System
    Material.accent: "#7C5CF6"
    Material.primary: "#7C5CF6"
}
