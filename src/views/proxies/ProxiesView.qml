import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Proxies

// The proxies page: the frame around the chosen style, its search, the
// locate, settings and providers actions and the floating delay test.
CommonScaffold {
    id: page
    objectName: "proxiesView"
    title: L10n.texts.proxies
    isLoading: pageModel.loading
    searchState: ({ autoAddSearch: true, query: null })
    onSearch: text => pageModel.search(text)

    readonly property Item tabView: body.item && pageModel.isTab ? body.item : null

    ProxiesPageModel {
        id: pageModel
        onPageLeft: page.handleExitSearching()
    }

    actions: [
        ToolButton {
            objectName: "locateButton"
            visible: pageModel.isTab
            width: 48
            height: 48
            contentItem: MaterialIcon { name: "adjust"; color: Scheme.onSurfaceVariant }
            onClicked: if (page.tabView) page.tabView.scrollToGroupSelected()
        },
        CommonPopupBox {
            id: moreBox
            ToolButton {
                objectName: "moreButton"
                width: 48
                height: 48
                contentItem: MaterialIcon { name: "more_vert"; color: Scheme.onSurfaceVariant }
                onClicked: moreBox.open(Qt.point(0, ViewEnvironment.mobileView ? 0 : 20))
            }
            popup: Component {
                CommonPopupMenu {
                    items: {
                        const entries = [{ label: L10n.texts.settings, icon: "tune", onPressed: () => page.openSettings() }]
                        if (pageModel.hasProviders)
                            entries.push({ label: L10n.texts.providers, icon: "poll", onPressed: () => page.openProviders() })
                        return entries
                    }
                }
            }
        }
    ]

    // The sheets and the style not shown are loaded from their files when
    // asked for, so the page opens without compiling them.
    function openSettings() {
        return BaseNavigator.showSheet(page, ComponentCache.of(Qt.resolvedUrl("ProxiesSettingSheet.qml")), {},
                                       { isScrollControlled: true })
    }

    function openProviders() {
        return BaseNavigator.showExtend(page, ComponentCache.of(Qt.resolvedUrl("ProvidersView.qml")), {})
    }

    Loader {
        id: body
        anchors.fill: parent
        source: pageModel.isTab ? "ProxiesTabView.qml" : "ProxiesListView.qml"
    }

    floatingActionButton: pageModel.isTab ? fab : null
    DelayTestButton {
        id: fab
        objectName: "delayTestButton"
        visible: pageModel.isTab
        running: page.tabView ? page.tabView.testing : false
        onTriggered: if (page.tabView) page.tabView.delayTestCurrentGroup()
    }
}
