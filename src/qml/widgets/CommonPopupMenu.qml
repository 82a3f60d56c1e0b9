import QtQuick
import QtQuick.Controls.Material.impl
import Vantrel.Widgets

// A popup's menu card. `items` are entries
// `{ label, onPressed, icon, danger, subItems }`: an entry with sub-items
// opens them in place (as a sub-menu with a back button); one without runs
// its action after the popup has closed. An entry with neither is disabled.
Item {
    id: menu
    property var items: []
    readonly property Item entryList: entries

    implicitWidth: entries.implicitWidth
    implicitHeight: entries.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Scheme.surfaceContainer
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: 12 }
    }
    PopupMenuItems {
        id: entries
        objectName: "popupItems"
        anchors.fill: parent
        items: menu.items
        roundTop: true
    }
}
