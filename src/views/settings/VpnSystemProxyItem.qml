import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "vpnSystemProxyItem"
    NetworkSettingsModel { id: settings }
    title: L10n.texts.systemProxy
    subtitle: L10n.texts.systemProxyDesc
    delegate: SwitchDelegate {
        value: settings.vpnSystemProxy
        onChanged: value => settings.vpnSystemProxy = value
    }
}
