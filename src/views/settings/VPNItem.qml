import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "vpnItem"
    NetworkSettingsModel { id: settings }
    title: "VPN"
    subtitle: L10n.texts.vpnEnableDesc
    delegate: SwitchDelegate {
        value: settings.vpnEnable
        onChanged: value => settings.vpnEnable = value
    }
}
