import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "tunStackItem"
    NetworkSettingsModel { id: settings }
    title: L10n.texts.stackMode
    subtitle: settings.tunStack
    delegate: OptionsDelegate {
        title: L10n.texts.stackMode
        options: settings.tunStacks
        value: settings.tunStack
        onChanged: value => settings.tunStack = value
    }
}
