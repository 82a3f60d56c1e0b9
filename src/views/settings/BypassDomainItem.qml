import QtQuick
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

ListItem {
    objectName: "bypassDomainItem"
    NetworkSettingsModel { id: settings }
    title: L10n.texts.bypassDomain
    subtitle: L10n.texts.bypassDomainDesc
    Component {
        id: editor
        ListInputPage {}
    }
    delegate: OpenDelegate {
        page: editor
        pageProperties: ({ title: L10n.texts.bypassDomain, items: settings.bypassDomain })
        // The list given back replaces the field whole.
        onChanged: result => { if (result !== undefined && result !== null) settings.bypassDomain = result }
    }
}
