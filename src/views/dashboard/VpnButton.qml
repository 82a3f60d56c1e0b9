import QtQuick
import Vantrel.Dashboard
import Vantrel.Widgets
import Vantrel.Settings

SwitchCard {
    objectName: "vpnButton"
    label: "VPN"
    iconName: "stacked_line_chart"
    checked: settings.vpnEnable
    sheetTitle: "VPN"
    onToggled: value => settings.vpnEnable = value
    sheetBody: Component {
        Column {
            spacing: 1
            VPNItem { width: parent.width }
            VpnSystemProxyItem { width: parent.width }
            TunStackItem { width: parent.width }
        }
    }
    NetworkSettingsModel { id: settings }
}
