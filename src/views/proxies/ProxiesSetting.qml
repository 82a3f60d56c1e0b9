import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Proxies

// How the proxies page shows groups and proxies: style, sort, layout, card
// size and, for the list style, the group icon. A choice applies at once.
Flickable {
    id: sheet
    objectName: "proxiesSetting"
    contentHeight: column.height + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ProxiesSettingModel { id: settings }

    component OptionRow: Column {
        id: row
        property string title
        property bool isFirst: false
        // `{ value, label, icon }` per member, in member order.
        property var options: []
        property string value
        signal chosen(string value)
        width: sheet.width
        spacing: 0
        ListHeader {
            width: parent.width
            title: row.title
            topPadding: row.isFirst ? Theme.ap(8) : Theme.mAp(24)
        }
        Flickable {
            width: parent.width
            height: cards.height
            contentWidth: cards.width + 32
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: cards
                x: 16
                spacing: 16
                Repeater {
                    model: row.options
                    Loader {
                        required property var modelData
                        objectName: "option_" + modelData.value
                        sourceComponent: modelData.icon ? infoCard : textCard
                        Component {
                            id: infoCard
                            SettingInfoCard {
                                tile: ({ label: modelData.label, iconName: modelData.icon })
                                isSelected: row.value === modelData.value
                                onPressed: row.chosen(modelData.value)
                            }
                        }
                        Component {
                            id: textCard
                            SettingTextCard {
                                text: modelData.label
                                isSelected: row.value === modelData.value
                                onPressed: row.chosen(modelData.value)
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        id: column
        width: sheet.width
        spacing: 0

        OptionRow {
            objectName: "styleSection"
            isFirst: true
            title: L10n.texts.style
            value: settings.type
            options: [
                { value: "tab", label: L10n.texts.lookupKey("tab"), icon: "view_carousel" },
                { value: "list", label: L10n.texts.lookupKey("list"), icon: "view_list" },
            ]
            onChosen: value => settings.type = value
        }
        OptionRow {
            objectName: "sortSection"
            title: L10n.texts.sort
            value: settings.sortType
            options: [
                { value: "none", label: L10n.texts.defaultText, icon: "sort" },
                { value: "delay", label: L10n.texts.delay, icon: "network_ping" },
                { value: "name", label: L10n.texts.name, icon: "sort_by_alpha" },
            ]
            onChosen: value => settings.sortType = value
        }
        OptionRow {
            objectName: "layoutSection"
            title: L10n.texts.layout
            value: settings.layout
            options: [
                { value: "loose", label: L10n.texts.loose },
                { value: "standard", label: L10n.texts.standard },
                { value: "tight", label: L10n.texts.tight },
            ]
            onChosen: value => settings.layout = value
        }
        OptionRow {
            objectName: "sizeSection"
            title: L10n.texts.size
            value: settings.cardType
            options: [
                { value: "expand", label: L10n.texts.lookupKey("expand") },
                { value: "shrink", label: L10n.texts.lookupKey("shrink") },
                { value: "min", label: L10n.texts.lookupKey("min") },
            ]
            onChosen: value => settings.cardType = value
        }
        OptionRow {
            objectName: "iconStyleSection"
            visible: settings.type === "list"
            height: visible ? implicitHeight : 0
            title: L10n.texts.iconStyle
            value: settings.iconStyle
            options: [
                { value: "none", label: L10n.texts.none },
                { value: "standard", label: L10n.texts.standard },
                { value: "icon", label: L10n.texts.onlyIcon },
            ]
            onChosen: value => settings.iconStyle = value
        }
    }
}
