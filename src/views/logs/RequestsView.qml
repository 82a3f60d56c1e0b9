import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Logs

// The recent requests the core reported, newest first, following new ones
// until the user scrolls.
CommonScaffold {
    id: page
    objectName: "requestsView"
    property RequestsViewModel viewModel: RequestsViewModel {}

    title: L10n.texts.requests
    searchState: ({ autoAddSearch: true, query: null })
    scrollTarget: list
    onSearch: text => viewModel.onSearch(text)
    onKeywordsUpdate: keywords => viewModel.onKeywordsUpdate(keywords)

    floatingActionButton: FadeRotationScaleBox {
        width: 56
        height: 56
        key: page.viewModel.autoScrollToEnd
        sourceComponent: RoundButton {
            objectName: "followButton"
            width: 56
            height: 56
            radius: 16
            Material.background: Scheme.primaryContainer
            Material.foreground: Scheme.onPrimaryContainer
            Material.elevation: 3
            contentItem: MaterialIcon {
                objectName: "followIcon"
                name: page.viewModel.autoScrollToEnd ? "block" : "vertical_align_top"
                color: Scheme.onPrimaryContainer
            }
            onClicked: page.viewModel.toggleAutoScrollToEnd()
        }
    }

    Item {
        anchors.fill: parent

        NullStatus {
            objectName: "requestsEmpty"
            anchors.fill: parent
            visible: page.viewModel.count === 0
            label: L10n.texts.nullTip(L10n.texts.requests)
            illustration: DataEmptyIllustration {}
        }

        ListView {
            id: list
            objectName: "requestList"
            anchors.fill: parent
            visible: page.viewModel.count > 0
            clip: true
            reuseItems: true
            // No current row: rows come and go above it, and each shift of a
            // current row makes the view animate towards it.
            currentIndex: -1
            model: page.viewModel.entries
            // A list cut shorter lands on its end at once.
            NextClampingScrollPhysics { flickable: list }
            ScrollBar.vertical: CommonScrollBar {}
            delegate: TrackerInfoItem {
                width: ListView.view.width
                viewModel: page.viewModel
                detailTitle: L10n.texts.details(L10n.texts.request)
                onKeyword: name => page.addKeyword(name)
            }
        }

        ScrollToEndBox {
            objectName: "follower"
            list: list
            reverse: true
            dataSource: [page.viewModel.revision]
            enable: page.viewModel.autoScrollToEnd
            onCancelToEnd: page.viewModel.cancelToEnd()
        }
    }
}
