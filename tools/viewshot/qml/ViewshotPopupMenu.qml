import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A page's overflow menu open at its button: entries with icons, a disabled
// one, a danger entry; or its sub-menu.
Navigator {
    id: navigator
    property bool subMenu: false
    home: Component {
        CommonScaffold {
            property alias box: box
            title: "Proxies"
            actions: [
                CommonPopupBox {
                    id: box
                    ToolButton {
                        width: 48
                        height: 48
                        contentItem: MaterialIcon { name: "more_vert"; color: Scheme.onSurfaceVariant }
                        onClicked: box.open()
                    }
                    popup: Component {
                        CommonPopupMenu {
                            items: [
                                { label: "Delay test", icon: "network_ping", onPressed: () => {} },
                                { label: "Sort", icon: "sort", subItems: [
                                    { label: "By default", icon: "sort", onPressed: () => {} },
                                    { label: "By name", icon: "sort_by_alpha", onPressed: () => {} },
                                    { label: "By delay", icon: "timer", onPressed: () => {} },
                                ] },
                                { label: "Layout", icon: "view_list", subItems: [ { label: "List", onPressed: () => {} } ] },
                                { label: "Not available here", icon: "block" },
                                { label: "Delete", icon: "delete", danger: true, onPressed: () => {} },
                            ]
                        }
                    }
                }
            ]
            Label {
                anchors.centerIn: parent
                text: "Page content"
                color: Scheme.onSurfaceVariant
            }
        }
    }

    Timer {
        interval: 50
        running: true
        onTriggered: {
            const route = navigator.currentItem.page.box.open()
            if (navigator.subMenu) {
                const items = route.contentItem.entryList
                Qt.callLater(() => items.openSubMenu(items.items[1]))
            }
        }
    }
}
