import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Settings
import Vantrel.L10n

// The settings pages for pictures, framed as the configuration hub will
// frame them: "general", "port" (the port dialog expanded with a conflict),
// "network", "application", "dns" and "dnsFallback" (scrolled to the filter).
Item {
    id: root
    property string page: "general"

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: {
            switch (root.page) {
            case "network": return network
            case "application": return application
            case "dns":
            case "dnsFallback": return dns
            default: return general
            }
        }
    }

    Component {
        id: general
        BaseScaffold {
            title: L10n.texts.basicConfig
            readonly property alias items: items
            GeneralItems { id: items; anchors.fill: parent }
        }
    }
    Component {
        id: network
        BaseScaffold {
            title: L10n.texts.network
            NetworkListView { anchors.fill: parent }
        }
    }
    Component { id: application; ApplicationSettingView {} }
    Component { id: dns; DnsView {} }

    Timer {
        interval: 300
        running: true
        onTriggered: {
            if (root.page === "port") {
                const dialog = loader.item.items.showPortDialog()
                dialog.form.setText(0, "7891")
                dialog.form.setText(2, " 7891")
                dialog.form.expanded = false
                dialog.form.submit()
            } else if (root.page === "dnsFallback") {
                loader.item.listView.scrollTo("fallbackFilterOptions")
            }
        }
    }
}
