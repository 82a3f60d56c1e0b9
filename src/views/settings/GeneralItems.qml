import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The basic configuration: fourteen rows over the core settings, as a
// scrolling list.
Flickable {
    id: page
    objectName: "generalItems"
    readonly property alias settings: settings
    contentHeight: rows.implicitHeight
    clip: true
    ScrollBar.vertical: CommonScrollBar {}

    GeneralSettingsModel { id: settings }

    Component { id: portDialog; PortDialog {} }
    Component { id: hostsEditor; MapInputPage {} }

    // The port dialog last shown, until it is gone.
    property var shownPortDialog: null
    // The port dialog, modal; gone when closed.
    function showPortDialog() {
        const dialog = portDialog.createObject(page, { destroyOnClose: true })
        dialog.open()
        page.shownPortDialog = dialog
        return dialog
    }

    ListSection {
        id: rows
        width: page.width

        ListItem {
            objectName: "logLevelItem"
            width: parent.width
            leading: MaterialIcon { name: "info" }
            title: L10n.texts.logLevel
            subtitle: settings.logLevel
            delegate: OptionsDelegate {
                title: L10n.texts.logLevel
                options: settings.logLevels
                value: settings.logLevel
                onChanged: value => settings.logLevel = value
            }
        }
        ListItem {
            objectName: "uaItem"
            width: parent.width
            leading: MaterialIcon { name: "computer" }
            title: "UA"
            subtitle: settings.uaText(settings.globalUa)
            delegate: OptionsDelegate {
                title: "UA"
                options: settings.uaOptions
                value: settings.globalUa
                textBuilder: option => settings.uaText(option)
                // Only a choice arrives here: a dismissed dialog keeps the value.
                onChanged: value => settings.globalUa = value
            }
        }
        ListItem {
            objectName: "keepAliveIntervalItem"
            width: parent.width
            leading: MaterialIcon { name: "timer" }
            title: L10n.texts.keepAliveIntervalDesc
            subtitle: settings.keepAliveInterval + " " + L10n.texts.seconds
            delegate: InputDelegate {
                title: L10n.texts.keepAliveIntervalDesc
                value: String(settings.keepAliveInterval)
                suffixText: L10n.texts.seconds
                resetValue: "30"
                validator: text => settings.keepAliveError(text)
                onChanged: text => settings.submitKeepAlive(text)
            }
        }
        ListItem {
            objectName: "testUrlItem"
            width: parent.width
            leading: MaterialIcon { name: "timeline" }
            title: L10n.texts.testUrl
            subtitle: settings.testUrl
            delegate: InputDelegate {
                title: L10n.texts.testUrl
                value: settings.testUrl
                resetValue: settings.defaultTestUrl
                validator: text => settings.testUrlError(text)
                onChanged: text => settings.submitTestUrl(text)
            }
        }
        ListItem {
            objectName: "portItem"
            width: parent.width
            leading: MaterialIcon { name: "adjust" }
            title: L10n.texts.port
            subtitle: String(settings.mixedPort)
            onTapped: page.showPortDialog()
        }
        ListItem {
            objectName: "hostsItem"
            width: parent.width
            leading: MaterialIcon { name: "list" }
            title: "Hosts"
            subtitle: L10n.texts.hostsDesc
            delegate: OpenDelegate {
                page: hostsEditor
                pageProperties: ({ title: "Hosts", entries: settings.hosts })
                // The map given back replaces the field whole.
                onChanged: result => settings.hosts = result
            }
        }
        SwitchRow {
            objectName: "ipv6Item"
            leading: MaterialIcon { name: "water_drop" }
            title: "IPv6"
            subtitle: L10n.texts.ipv6Desc
            value: settings.ipv6
            onToggledTo: value => settings.ipv6 = value
        }
        SwitchRow {
            objectName: "allowLanItem"
            leading: MaterialIcon { name: "hub" }
            title: L10n.texts.allowLan
            subtitle: L10n.texts.allowLanDesc
            value: settings.allowLan
            onToggledTo: value => settings.allowLan = value
        }
        SwitchRow {
            objectName: "unifiedDelayItem"
            leading: MaterialIcon { name: "compress" }
            title: L10n.texts.unifiedDelay
            subtitle: L10n.texts.unifiedDelayDesc
            value: settings.unifiedDelay
            onToggledTo: value => settings.unifiedDelay = value
        }
        SwitchRow {
            objectName: "appendSystemDnsItem"
            leading: MaterialIcon { name: "dns" }
            title: L10n.texts.appendSystemDns
            subtitle: L10n.texts.appendSystemDnsTip
            value: settings.appendSystemDns
            onToggledTo: value => settings.appendSystemDns = value
        }
        SwitchRow {
            objectName: "findProcessItem"
            leading: MaterialIcon { name: "polymer" }
            title: L10n.texts.findProcessMode
            subtitle: L10n.texts.findProcessModeDesc
            value: settings.findProcess
            onToggledTo: value => settings.findProcess = value
        }
        SwitchRow {
            objectName: "tcpConcurrentItem"
            leading: MaterialIcon { name: "double_arrow" }
            title: L10n.texts.tcpConcurrent
            subtitle: L10n.texts.tcpConcurrentDesc
            value: settings.tcpConcurrent
            onToggledTo: value => settings.tcpConcurrent = value
        }
        SwitchRow {
            objectName: "geodataLoaderItem"
            leading: MaterialIcon { name: "memory" }
            title: L10n.texts.geodataLoader
            subtitle: L10n.texts.geodataLoaderDesc
            value: settings.geodataLowMemory
            onToggledTo: value => settings.geodataLowMemory = value
        }
        SwitchRow {
            objectName: "externalControllerItem"
            leading: MaterialIcon { name: "api" }
            title: L10n.texts.externalController
            subtitle: L10n.texts.externalControllerDesc
            value: settings.externalController
            onToggledTo: value => settings.externalController = value
        }
        // The secret the controller asks for, while it is open.
        ListItem {
            objectName: "controllerSecretItem"
            visible: settings.externalController && settings.controllerSecret !== ""
            width: parent.width
            leftPadding: 56 * Theme.layoutScale
            title: L10n.texts.externalControllerSecret
            subtitle: settings.controllerSecret
            trailing: ToolButton {
                objectName: "copySecretButton"
                contentItem: MaterialIcon { name: "content_copy"; size: 20; color: Scheme.onSurfaceVariant }
                onClicked: settings.copyControllerSecret()
            }
            onTapped: settings.copyControllerSecret()
        }
    }
}
