import QtQuick
import Vantrel.Dashboard
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Settings

SwitchCard {
    objectName: "systemProxyButton"
    label: L10n.texts.mwSystemProxyCompat(L10n.texts.systemProxy)
    iconName: "shuffle"
    checked: settings.systemProxy
    shrinkSwitch: true
    sheetTitle: L10n.texts.systemProxy
    onToggled: value => settings.systemProxy = value
    sheetBody: Component {
        Column {
            spacing: 1
            SystemProxyItem { width: parent.width }
            BypassDomainItem { width: parent.width }
        }
    }
    NetworkSettingsModel { id: settings }
}
