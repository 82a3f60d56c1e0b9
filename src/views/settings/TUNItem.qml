import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "tunItem"
    NetworkSettingsModel { id: settings }
    title: L10n.texts.mwTunDeviceWide(L10n.texts.tun)
    subtitle: L10n.texts.mwTunDeviceWideDesc
    delegate: SwitchDelegate {
        value: settings.tunEnabled
        onChanged: value => settings.tunEnabled = value
    }
}
