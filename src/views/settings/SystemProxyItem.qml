import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "systemProxyItem"
    NetworkSettingsModel { id: settings }
    title: L10n.texts.mwSystemProxyCompat(L10n.texts.systemProxy)
    subtitle: L10n.texts.mwSystemProxyCompatDesc
    delegate: SwitchDelegate {
        value: settings.systemProxy
        onChanged: value => settings.systemProxy = value
    }
}
