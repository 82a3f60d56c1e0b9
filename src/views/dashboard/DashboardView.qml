import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Pages

// The first page: the dashboard cards in a staggered grid whose column
// count follows the content width. The card list is fixed.
CommonScaffold {
    id: page
    objectName: "dashboardView"
    title: L10n.texts.dashboard
    readonly property alias dashboard: dash
    readonly property var sources: ({
        networkSpeed: "NetworkSpeed.qml", marlowenAccount: "MarlowenAccount.qml",
        connectButton: "ConnectButton.qml", currentRoute: "CurrentRoute.qml",
        outboundModeV2: "OutboundModeV2.qml", outboundMode: "OutboundMode.qml",
        trafficUsage: "TrafficUsage.qml", networkDetection: "NetworkDetection.qml",
        tunButton: "TUNButton.qml", vpnButton: "VpnButton.qml",
        systemProxyButton: "SystemProxyButton.qml", intranetIp: "IntranetIP.qml",
        memoryInfo: "MemoryInfo.qml" })
    // Rows per card; none: the card's own height.
    readonly property var rows: ({
        networkSpeed: 2, marlowenAccount: 2, outboundModeV2: 1, outboundMode: 2, trafficUsage: 2,
        networkDetection: 1, tunButton: 1, vpnButton: 1, systemProxyButton: 1, intranetIp: 1, memoryInfo: 1 })

    DashboardModel {
        id: dash
        textScale: Theme.textScale
    }

    // Leaving edit mode saves the order first, once the grid has settled.
    function leaveEditMode() { dash.leaveEditMode(editLoader.item ? editLoader.item.gridState : null) }
    function save() { dash.saveGrid(editLoader.item ? editLoader.item.gridState : null) }

    function cardHeight(name, item) {
        return page.rows[name] !== undefined ? dash.widgetHeight(page.rows[name]) : (item ? item.implicitHeight : 0)
    }

    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        Item {
            id: content
            width: scroller.width
            height: 16 + (dash.editing ? editLoader.height : grid.height) + 88

            Grid {
                id: grid
                objectName: "dashboardGrid"
                visible: !dash.editing
                x: 16
                y: 16
                width: parent.width - 32
                height: implicitHeight
                crossAxisCount: dash.columns
                mainAxisSpacing: dash.spacing
                crossAxisSpacing: dash.spacing
                Repeater {
                    model: dash.editing ? [] : dash.cards
                    delegate: Item {
                        required property string modelData
                        objectName: "card_" + modelData
                        GridItem.crossAxisCellCount: dash.crossAxisCellCount(modelData)
                        implicitHeight: page.cardHeight(modelData, cardLoader.item)
                        Loader {
                            id: cardLoader
                            anchors.fill: parent
                            source: page.sources[parent.modelData]
                        }
                    }
                }
            }

            Loader {
                id: editLoader
                x: 16
                y: 16
                width: parent.width - 32
                active: dash.editing
                sourceComponent: SystemBackBlock {
                    readonly property alias items: superGrid.items
                    readonly property var gridState: superGrid.gridState
                    width: editLoader.width
                    CommonPopScope {
                        route: page.route
                        onPop: function() { page.leaveEditMode(); return false }
                    }
                    SuperGrid {
                        id: superGrid
                        objectName: "dashboardSuperGrid"
                        width: editLoader.width
                        crossAxisCount: dash.columns
                        mainAxisSpacing: dash.spacing
                        crossAxisSpacing: dash.spacing
                        model: dash.cards.map(name => ({ name: name, crossAxisCellCount: dash.crossAxisCellCount(name) }))
                        delegate: Item {
                            id: editCell
                            required property var modelData
                            required property int index
                            objectName: "editCard_" + modelData.name
                            implicitHeight: page.cardHeight(modelData.name, editLoaderItem.item)
                            Loader {
                                id: editLoaderItem
                                anchors.fill: parent
                                source: page.sources[editCell.modelData.name]
                            }
                        }
                        onUpdated: page.save()
                    }
                }
            }
        }
    }
}
