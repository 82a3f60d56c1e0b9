import QtQuick
import Vantrel.Dashboard
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Settings

SwitchCard {
    objectName: "tunButton"
    label: L10n.texts.mwTunDeviceWide(L10n.texts.tun)
    iconName: "stacked_line_chart"
    checked: settings.tunEnabled
    sheetTitle: L10n.texts.tun
    onToggled: value => settings.tunEnabled = value
    sheetBody: Component {
        Column {
            spacing: 1
            TUNItem { width: parent.width }
            TunStackItem { width: parent.width }
        }
    }
    NetworkSettingsModel { id: settings }
}
