import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Logs

// The app's log, newest first: narrowed by level chips and a search, it
// follows new entries until the user scrolls, and exports the whole log.
CommonScaffold {
    id: page
    objectName: "logsView"
    property LogsViewModel viewModel: LogsViewModel {}

    title: L10n.texts.logs
    searchState: ({ autoAddSearch: true, query: null })
    scrollTarget: list
    onSearch: text => viewModel.onSearch(text)
    onKeywordsUpdate: keywords => viewModel.onKeywordsUpdate(keywords)

    actions: ToolButton {
        objectName: "exportButton"
        contentItem: MaterialIcon { name: "save_as"; color: Scheme.onSurfaceVariant }
        onClicked: page.viewModel.exportLogs()
    }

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
            objectName: "logsEmpty"
            anchors.fill: parent
            visible: page.viewModel.count === 0
            label: L10n.texts.nullTip(L10n.texts.logs)
            illustration: LogEmptyIllustration {}
        }

        ListView {
            id: list
            objectName: "logList"
            anchors.fill: parent
            visible: page.viewModel.count > 0
            clip: true
            reuseItems: true
            // No current row: entries arrive at the top, and a current row
            // shifted by each one makes the view animate towards it.
            currentIndex: -1
            model: page.viewModel.entries
            // A list cut shorter lands on its end at once.
            NextClampingScrollPhysics { flickable: list }
            ScrollBar.vertical: CommonScrollBar {}
            delegate: LogItem {
                width: ListView.view.width
                onKeyword: name => page.addKeyword(name)
            }
        }

        // One row made with the page and never shown: the first entries then
        // find the row's types compiled and its faces laid out, instead of
        // paying for that in the frame they arrive in.
        LogItem {
            visible: false
            width: list.width
            payload: " "
            level: "info"
            dateTime: " "
            colorRole: ""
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
