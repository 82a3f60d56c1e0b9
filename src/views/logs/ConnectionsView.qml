import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Logs

// The connections the core holds open, fetched about once a second while the
// page is shown; each can be closed, or all at once.
CommonScaffold {
    id: page
    objectName: "connectionsView"
    property ConnectionsViewModel viewModel: ConnectionsViewModel { view: page }

    title: L10n.texts.connections
    searchState: ({ autoAddSearch: true, query: null })
    scrollTarget: list
    onSearch: text => viewModel.onSearch(text)
    onKeywordsUpdate: keywords => viewModel.onKeywordsUpdate(keywords)

    actions: ToolButton {
        objectName: "closeAllButton"
        contentItem: MaterialIcon { name: "delete_sweep"; color: Scheme.onSurfaceVariant }
        onClicked: page.viewModel.closeAll()
    }

    Item {
        anchors.fill: parent

        NullStatus {
            objectName: "connectionsEmpty"
            anchors.fill: parent
            visible: page.viewModel.count === 0
            label: L10n.texts.nullTip(L10n.texts.connections)
            illustration: ConnectionEmptyIllustration {}
        }

        ListView {
            id: list
            objectName: "connectionList"
            anchors.fill: parent
            visible: page.viewModel.count > 0
            clip: true
            reuseItems: true
            // No current row: rows come and go above it, and each shift of a
            // current row makes the view animate towards it.
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds
            model: page.viewModel.entries
            ScrollBar.vertical: CommonScrollBar {}
            delegate: TrackerInfoItem {
                width: ListView.view.width
                viewModel: page.viewModel
                detailTitle: L10n.texts.details(L10n.texts.connection)
                closable: true
                onCloseRequested: page.viewModel.closeConnection(trackerId)
                onKeyword: name => page.addKeyword(name)
            }
        }
    }
}
