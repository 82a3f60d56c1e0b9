import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The members ("proxies") or providers ("use") of the group being edited:
// the include-all switch, the ordered list with removal and reordering, and
// the way to the add page.
AdaptiveSheetScaffold {
    id: page
    objectName: kind === "use" ? "groupProvidersPage" : "groupMembersPage"
    property ProxyGroupEditor editor
    property string kind: "proxies"
    readonly property alias namesModel: names
    readonly property bool providers: kind === "use"
    property int dragFrom: -1
    property real dragY: 0
    readonly property real rowHeight: Theme.lineHeight("bodyLarge") + Theme.lineHeight("bodyMedium") + 24
    title: L10n.texts.editProxy

    GroupNamesModel {
        id: names
        editor: page.editor
        kind: page.kind
    }
    Component {
        id: addPage
        GroupCandidatesPage {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        CommonCard {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            implicitHeight: 56
            type: "filled"
            onPressed: names.toggleIncludeAll()
            RowLayout {
                anchors { fill: parent; leftMargin: 16; rightMargin: 8 }
                Label {
                    text: page.providers ? L10n.texts.includeAllProxyProviders : L10n.texts.includeAllProxies
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                }
                // A tip, not an error: muted, and its dialog only confirms.
                ToolButton {
                    objectName: "includeAllTip"
                    implicitWidth: Theme.ap(16) + 12
                    implicitHeight: Theme.ap(16) + 12
                    padding: 0
                    contentItem: MaterialIcon { name: "info"; size: Theme.ap(16); color: Scheme.onSurfaceVariant }
                    onClicked: OverwriteMessages.showTip(page.providers ? L10n.texts.includeAllProxyProvidersTip
                                                                        : L10n.texts.includeAllProxiesTip)
                }
                Item { Layout.fillWidth: true }
                Switch {
                    objectName: "includeAllSwitch"
                    checked: page.providers ? page.editor.includeAllProviders : page.editor.includeAllProxies
                    onToggled: names.toggleIncludeAll()
                }
            }
        }
        InfoHeader {
            Layout.fillWidth: true
            info: ({ label: page.providers ? L10n.texts.proxyProviders : L10n.texts.proxies })
            Button {
                objectName: "addNamesButton"
                text: L10n.texts.add
                flat: false
                Material.background: Scheme.secondaryContainer
                Material.foreground: Scheme.onSecondaryContainer
                topInset: 4
                bottomInset: 4
                onClicked: BaseNavigator.push(page, addPage, { editor: page.editor, kind: page.kind })
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            NullStatus {
                anchors.fill: parent
                visible: names.count === 0
                label: page.providers ? L10n.texts.proxyProvidersEmpty : L10n.texts.proxiesEmpty
            }
            ListView {
                id: list
                anchors.fill: parent
                model: names
                clip: true
                bottomMargin: 20
                delegate: ExternalDismissible {
                    id: rowItem
                    required property int index
                    required property string name
                    required property string subtitle
                    required property bool invalid
                    required property string infoMessage
                    required property bool marked
                    required property string position
                    width: list.width
                    height: page.rowHeight
                    dismiss: marked
                    onDismissed: names.removalSettled()
                    DecorationListItem {
                        objectName: "name_" + rowItem.name
                        x: 16
                        width: list.width - 32
                        height: page.rowHeight
                        title: rowItem.name
                        subtitle: rowItem.subtitle
                        isWarning: rowItem.invalid
                        position: rowItem.position
                        pressable: false
                        opacity: page.dragFrom === rowItem.index ? 0.3 : 1
                        leading: RoundButton {
                            objectName: "remove_" + rowItem.name
                            implicitWidth: 32
                            implicitHeight: 32
                            padding: 0
                            flat: false
                            Material.background: Scheme.secondaryContainer
                            contentItem: MaterialIcon { name: "remove"; size: 18; color: Scheme.onSecondaryContainer }
                            onClicked: names.markRemove(rowItem.name)
                        }
                        trailing: RowLayout {
                            spacing: 0
                            InfoMessageButton { visible: rowItem.invalid; message: rowItem.infoMessage }
                            Item {
                                implicitWidth: 40
                                implicitHeight: 40
                                MaterialIcon { anchors.centerIn: parent; name: "drag_handle"; color: Scheme.onSurfaceVariant }
                                MouseArea {
                                    anchors.fill: parent
                                    pressAndHoldInterval: 300
                                    property bool dragging: false
                                    onPressAndHold: mouse => {
                                        dragging = true
                                        preventStealing = true
                                        list.interactive = false
                                        page.dragFrom = rowItem.index
                                        page.dragY = mapToItem(list, mouse.x, mouse.y).y
                                    }
                                    onPositionChanged: mouse => { if (dragging) page.dragY = mapToItem(list, mouse.x, mouse.y).y }
                                    onReleased: {
                                        if (!dragging) return
                                        dragging = false
                                        preventStealing = false
                                        list.interactive = true
                                        const from = page.dragFrom
                                        page.dragFrom = -1
                                        let target = list.indexAt(list.width / 2, page.dragY + list.contentY)
                                        if (target < 0) target = page.dragY + list.contentY < 0 ? 0 : names.count - 1
                                        if (target !== from) names.move(from, target > from ? target + 1 : target)
                                    }
                                    onCanceled: {
                                        dragging = false
                                        preventStealing = false
                                        list.interactive = true
                                        page.dragFrom = -1
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
