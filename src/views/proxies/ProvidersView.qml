import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Proxies

// The providers sheet: proxy providers, then rule providers. Each row loads
// its content from a file; a provider fetched over HTTP also syncs. The sync
// action updates them all.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "providersView"
    title: L10n.texts.providers
    readonly property alias model: providers
    scrollTarget: list

    actions: [
        ToolButton {
            objectName: "updateAllProviders"
            contentItem: MaterialIcon { name: "sync"; color: Scheme.onSurfaceVariant }
            onClicked: providers.updateAll()
        }
    ]

    ProvidersModel { id: providers }

    ListView {
        id: list
        objectName: "providersList"
        anchors.fill: parent
        clip: true
        model: providers
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}
        section.property: "providerType"
        section.delegate: ListHeader {
            required property string section
            width: ListView.view.width
            title: section === "Proxy" ? L10n.texts.proxyProviders : L10n.texts.ruleProviders
        }
        delegate: Item {
            id: row
            objectName: "providerItem"
            required property string name
            required property string description
            required property var subscriptionInfo
            required property bool isHttp
            required property bool updating
            width: ListView.view.width
            height: column.implicitHeight + 8

            Column {
                id: column
                x: 16
                y: 4
                width: parent.width - 32
                spacing: 0
                Label {
                    objectName: "providerName"
                    width: parent.width
                    topPadding: 8
                    text: row.name
                    textFormat: Text.PlainText
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                    elide: Text.ElideRight
                }
                Item { width: 1; height: 4 }
                Label {
                    objectName: "providerDescription"
                    visible: row.description !== ""
                    width: parent.width
                    text: row.description
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium
                    color: Scheme.onSurfaceVariant
                    elide: Text.ElideRight
                }
                Item { width: 1; height: 4 }
                SubscriptionInfoView {
                    width: parent.width
                    subscriptionInfo: row.subscriptionInfo
                }
                Item { width: 1; height: 8 }
                Flow {
                    width: parent.width
                    spacing: 12
                    CommonChip {
                        objectName: "uploadChip"
                        label: L10n.texts.upload
                        avatar: "upload"
                        onPressed: providers.sideLoad(row.name)
                    }
                    Item {
                        visible: row.isHttp
                        width: row.updating ? 30 : syncChip.implicitWidth
                        height: row.updating ? 30 : syncChip.implicitHeight
                        CommonChip {
                            id: syncChip
                            objectName: "syncChip"
                            visible: !row.updating
                            label: L10n.texts.sync
                            avatar: "sync"
                            onPressed: providers.updateProvider(row.name)
                        }
                        BusyIndicator {
                            objectName: "syncSpinner"
                            visible: row.updating
                            running: visible && !Render.paused
                            anchors.fill: parent
                            anchors.margins: 2
                            padding: 0
                        }
                    }
                }
                Item { width: 1; height: 4 }
            }
        }
    }
}
