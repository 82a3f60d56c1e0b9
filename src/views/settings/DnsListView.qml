import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The DNS page's body: the override switch, the fifteen options and the five
// fallback-filter items. Every item stays editable whether the override is on or not.
Flickable {
    id: page
    objectName: "dnsListView"
    readonly property alias settings: settings
    contentHeight: sections.implicitHeight
    clip: true
    ScrollBar.vertical: CommonScrollBar {}

    DnsSettingsModel { id: settings }

    // Scrolls so that the item named `name` is at the top, as far as the list goes.
    function scrollTo(name) {
        const target = findRow(sections, name)
        if (!target) return
        const y = target.mapToItem(sections, 0, 0).y
        page.contentY = Math.max(0, Math.min(y, page.contentHeight - page.height))
    }
    function findRow(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findRow(item.children[i], name)
            if (found) return found
        }
        return null
    }

    component InputRow: ListItem {
        id: inputRow
        property string value
        property var validator: null
        signal submitted(string text)
        width: parent ? parent.width : 0
        subtitle: value
        delegate: InputDelegate {
            title: inputRow.title
            value: inputRow.value
            validator: inputRow.validator
            onChanged: text => inputRow.submitted(text)
        }
    }
    component ListRow: ListItem {
        id: listRow
        property var items: []
        signal edited(var list)
        width: parent ? parent.width : 0
        delegate: OpenDelegate {
            page: Component { ListInputPage {} }
            pageProperties: ({ title: listRow.title, items: listRow.items })
            onChanged: result => listRow.edited(result)
        }
    }

    ColumnLayout {
        id: sections
        width: page.width
        spacing: 0

        SwitchRow {
            objectName: "overrideItem"
            Layout.fillWidth: true
            Layout.topMargin: 8
            title: L10n.texts.overrideDns
            subtitle: L10n.texts.overrideDnsDesc
            value: settings.overrideDns
            onToggledTo: value => settings.overrideDns = value
        }

        ListSection {
            objectName: "dnsOptions"
            Layout.fillWidth: true
            title: L10n.texts.options
            SwitchRow {
                objectName: "statusItem"
                title: L10n.texts.status
                subtitle: L10n.texts.statusDesc
                value: settings.enable
                onToggledTo: value => settings.enable = value
            }
            InputRow {
                objectName: "listenItem"
                title: L10n.texts.listen
                value: settings.listen
                validator: text => settings.requiredError(L10n.texts.listen, text)
                onSubmitted: text => settings.listen = text
            }
            SwitchRow {
                objectName: "useHostsItem"
                title: L10n.texts.useHosts
                value: settings.useHosts
                onToggledTo: value => settings.useHosts = value
            }
            SwitchRow {
                objectName: "useSystemHostsItem"
                title: L10n.texts.useSystemHosts
                value: settings.useSystemHosts
                onToggledTo: value => settings.useSystemHosts = value
            }
            SwitchRow {
                objectName: "ipv6Item"
                title: "IPv6"
                value: settings.ipv6
                onToggledTo: value => settings.ipv6 = value
            }
            SwitchRow {
                objectName: "respectRulesItem"
                title: L10n.texts.respectRules
                subtitle: L10n.texts.respectRulesDesc
                value: settings.respectRules
                onToggledTo: value => settings.respectRules = value
            }
            SwitchRow {
                objectName: "preferH3Item"
                title: "PreferH3"
                subtitle: L10n.texts.preferH3Desc
                value: settings.preferH3
                onToggledTo: value => settings.preferH3 = value
            }
            ListItem {
                objectName: "dnsModeItem"
                width: parent ? parent.width : 0
                title: L10n.texts.dnsMode
                subtitle: settings.enhancedMode
                delegate: OptionsDelegate {
                    title: L10n.texts.dnsMode
                    options: settings.dnsModes
                    value: settings.enhancedMode
                    onChanged: value => settings.enhancedMode = value
                }
            }
            InputRow {
                objectName: "fakeIpRangeItem"
                title: L10n.texts.fakeipRange
                value: settings.fakeIpRange
                validator: text => settings.requiredError(L10n.texts.fakeipRange, text)
                onSubmitted: text => settings.fakeIpRange = text
            }
            ListRow {
                objectName: "fakeIpFilterItem"
                title: L10n.texts.fakeipFilter
                items: settings.fakeIpFilter
                onEdited: list => settings.fakeIpFilter = list
            }
            ListRow {
                objectName: "defaultNameserverItem"
                title: L10n.texts.defaultNameserver
                subtitle: L10n.texts.defaultNameserverDesc
                items: settings.defaultNameserver
                onEdited: list => settings.defaultNameserver = list
            }
            ListItem {
                id: policyRow
                objectName: "nameserverPolicyItem"
                width: parent ? parent.width : 0
                title: L10n.texts.nameserverPolicy
                subtitle: L10n.texts.nameserverPolicyDesc
                delegate: OpenDelegate {
                    page: Component { MapInputPage {} }
                    pageProperties: ({ title: L10n.texts.nameserverPolicy, entries: settings.nameserverPolicy })
                    onChanged: result => settings.nameserverPolicy = result
                }
            }
            ListRow {
                objectName: "nameserverItem"
                title: L10n.texts.nameserver
                subtitle: L10n.texts.nameserverDesc
                items: settings.nameserver
                onEdited: list => settings.nameserver = list
            }
            ListRow {
                objectName: "fallbackItem"
                title: L10n.texts.fallback
                subtitle: L10n.texts.fallbackDesc
                items: settings.fallback
                onEdited: list => settings.fallback = list
            }
            ListRow {
                objectName: "proxyServerNameserverItem"
                title: L10n.texts.proxyNameserver
                subtitle: L10n.texts.proxyNameserverDesc
                items: settings.proxyServerNameserver
                onEdited: list => settings.proxyServerNameserver = list
            }
        }

        ListSection {
            objectName: "fallbackFilterOptions"
            Layout.fillWidth: true
            title: L10n.texts.fallbackFilter
            SwitchRow {
                objectName: "geoipItem"
                title: "Geoip"
                value: settings.geoip
                onToggledTo: value => settings.geoip = value
            }
            InputRow {
                objectName: "geoipCodeItem"
                title: L10n.texts.geoipCode
                value: settings.geoipCode
                validator: text => settings.requiredError(L10n.texts.geoipCode, text)
                onSubmitted: text => settings.geoipCode = text
            }
            ListRow {
                objectName: "geositeItem"
                title: "Geosite"
                items: settings.geosite
                onEdited: list => settings.geosite = list
            }
            ListRow {
                objectName: "ipcidrItem"
                title: L10n.texts.ipcidr
                items: settings.ipcidr
                onEdited: list => settings.ipcidr = list
            }
            ListRow {
                objectName: "domainItem"
                title: L10n.texts.domain
                items: settings.domain
                onEdited: list => settings.domain = list
            }
        }
        Item { Layout.preferredHeight: 24; Layout.fillWidth: true }
    }
}
