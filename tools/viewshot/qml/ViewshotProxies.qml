import QtQuick
import Vantrel.Widgets
import Vantrel.Proxies

// The proxies page over the seeded groups; viewshot opens its search or its
// settings once drawn (see "proxies_search" and "proxies_settings").
Navigator {
    id: navigator
    property string mode: ""
    home: Component {
        ProxiesView {}
    }

    ProxiesSettingModel { id: style }
    Component.onCompleted: if (mode === "shrink") style.cardType = "shrink"
}
