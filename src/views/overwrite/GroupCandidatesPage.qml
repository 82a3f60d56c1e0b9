import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// What the profile offers that the group does not hold yet, by section; a
// plus marks a name, and the marks join the list together.
AdaptiveSheetScaffold {
    id: page
    objectName: kind === "use" ? "addProvidersPage" : "addProxiesPage"
    property ProxyGroupEditor editor
    property string kind: "proxies"
    readonly property alias candidates: model
    readonly property real rowHeight: Theme.lineHeight("bodyLarge") + Theme.lineHeight("bodyMedium") + 24
    title: kind === "use" ? L10n.texts.addProxyProviders : L10n.texts.addProxies

    GroupCandidatesModel {
        id: model
        editor: page.editor
        kind: page.kind
    }

    Item {
        anchors.fill: parent
        NullStatus {
            anchors.fill: parent
            visible: model.noData
            label: L10n.texts.noData
        }
        ListView {
            id: list
            anchors.fill: parent
            visible: !model.noData
            model: model
            clip: true
            bottomMargin: 20
            section.property: "section"
            section.delegate: InfoHeader {
                required property string section
                width: list.width
                info: ({ label: section === "targets" ? L10n.texts.basicStrategy
                              : section === "groups" ? L10n.texts.proxyGroup
                              : section === "providers" ? L10n.texts.proxyProviders : L10n.texts.proxies })
            }
            delegate: ExternalDismissible {
                id: rowItem
                required property string name
                required property string subtitle
                required property string section
                required property bool marked
                required property string position
                width: list.width
                height: page.rowHeight
                effect: "resize"
                dismiss: marked
                DecorationListItem {
                    objectName: "candidate_" + rowItem.name
                    x: 16
                    width: list.width - 32
                    height: page.rowHeight
                    title: rowItem.name
                    subtitle: rowItem.subtitle
                    position: rowItem.position
                    pressable: false
                    trailing: RoundButton {
                        objectName: "add_" + rowItem.name
                        implicitWidth: 32
                        implicitHeight: 32
                        padding: 0
                        flat: false
                        Material.background: Scheme.secondaryContainer
                        contentItem: MaterialIcon { name: "add"; size: 18; color: Scheme.onSecondaryContainer }
                        onClicked: model.markAdd(rowItem.name, rowItem.section)
                    }
                }
            }
        }
    }
}
