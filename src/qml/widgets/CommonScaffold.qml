import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// The frame of a page: an app bar with title, back button, actions and (for
// searchable pages) a search mode, a loading bar under it, removable keyword
// chips above the body, and a floating button that folds while scrolling down.
Item {
    id: scaffold
    readonly property string scopeKind: "scaffold"

    property string title
    property bool isLoading: false
    // `{ "autoAddSearch": bool, "query": text or null }`, or null: not searchable.
    property var searchState: null
    // Replaces the built app bar.
    property Item appBar: null
    property Item floatingActionButton: null
    // A list outside the body whose scrolling also folds the floating button.
    property Flickable scrollTarget: null
    default property alias body: bodyHolder.data
    property alias actions: actionRow.data
    readonly property alias scaffoldState: scaffoldModel
    readonly property bool searching: scaffoldModel.searching
    readonly property bool fabExtended: scaffoldModel.fabExtended
    readonly property Item backActionScope: Scopes.above(scaffold, "scaffoldBackAction")
    readonly property Item route: Scopes.above(scaffold, "route")
    // The route's place on its navigator: the first page has nothing to go back to.
    readonly property bool canPop: route !== null && route.StackView.index > 0

    // The page's onSearch and onKeywordsUpdate.
    signal search(string text)
    signal keywordsUpdate(var keywords)

    function addKeyword(keyword) { scaffoldModel.addKeyword(keyword) }
    function handleExitSearching() { scaffoldModel.handleExitSearching() }

    CommonScaffoldState {
        id: scaffoldModel
        searchState: scaffold.searchState
        loading: scaffold.isLoading
        onSearch: text => scaffold.search(text)
        onKeywordsChanged: Qt.callLater(() => scaffold.keywordsUpdate(scaffoldModel.keywords))
    }

    // While searching, a back request only leaves search mode.
    CommonPopScope {
        active: scaffoldModel.searching
        onPop: function() { scaffoldModel.handleExitSearching(); return false }
    }
    Loader {
        active: scaffoldModel.searching
        sourceComponent: SystemBackBlock {}
    }

    Rectangle {
        id: bar
        objectName: "appBar"
        visible: scaffold.appBar === null
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: scaffoldModel.searching ? (Scheme.dark ? "#212121" : "white") : Scheme.surface
        Behavior on color { ColorAnimation { duration: 200 } }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: leading.visible ? 4 : 16
            spacing: 4

            ToolButton {
                id: leading
                objectName: "leadingButton"
                visible: scaffoldModel.searching || scaffold.backActionScope !== null || scaffold.canPop
                contentItem: MaterialIcon {
                    name: "arrow_back"
                    color: scaffoldModel.searching ? "#9E9E9E" : Scheme.onSurface
                }
                onClicked: {
                    if (scaffoldModel.searching) scaffoldModel.handleExitSearching()
                    else if (scaffold.backActionScope && scaffold.backActionScope.onBack) scaffold.backActionScope.onBack()
                    else BaseNavigator.maybePop(scaffold)
                }
            }
            Label {
                objectName: "title"
                visible: !scaffoldModel.searching
                Layout.fillWidth: true
                text: scaffold.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.titleLarge
                color: Scheme.onSurface
            }
            TextField {
                id: searchField
                objectName: "searchField"
                visible: scaffoldModel.searching
                Layout.fillWidth: true
                placeholderText: L10n.texts.search
                font: Theme.titleLarge
                background: null
                text: scaffoldModel.searchText
                onTextEdited: scaffoldModel.setSearchText(text)
                onVisibleChanged: if (visible) forceActiveFocus()
            }
            ToolButton {
                objectName: "searchButton"
                visible: !scaffoldModel.searching && scaffoldModel.showSearchButton
                contentItem: MaterialIcon { name: "search"; color: Scheme.onSurfaceVariant }
                onClicked: scaffoldModel.enterSearch()
            }
            ActionRow {
                id: actionRow
                visible: !scaffoldModel.searching
                Layout.alignment: Qt.AlignVCenter
            }
            ToolButton {
                objectName: "closeSearchButton"
                visible: scaffoldModel.searching
                contentItem: MaterialIcon { name: "close"; color: "#9E9E9E" }
                onClicked: scaffoldModel.closeSearch()
            }
            Item { visible: scaffoldModel.searching; width: 8; height: 1 }
        }

        ProgressBar {
            objectName: "loadingBar"
            visible: scaffoldModel.loading
            indeterminate: !Render.paused
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        }
    }

    Item {
        id: customBar
        visible: scaffold.appBar !== null
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        data: scaffold.appBar ? [scaffold.appBar] : []
    }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        spacing: 0

        Flow {
            objectName: "keywordRow"
            visible: scaffoldModel.keywords.length > 0
            Layout.fillWidth: true
            Layout.margins: visible ? 16 : 0
            spacing: 8
            Repeater {
                model: scaffoldModel.keywords
                CommonChip {
                    required property string modelData
                    label: modelData
                    type: "delete"
                    onPressed: scaffoldModel.removeKeyword(modelData)
                }
            }
        }

        Item {
            id: bodyHolder
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    // Every list of the body gets the app's scroll bar when it has none, and
    // any list that the user scrolls folds or unfolds the floating button, so
    // pages need not hand their list in. Lists made later (a loaded tab) are
    // found at the next press or change of body.
    property var watchedLists: []
    Component { id: appScrollBar; CommonScrollBar {} }
    function watchList(flick) {
        if (!flick || watchedLists.indexOf(flick) >= 0) return
        watchedLists.push(flick)
        scaffoldModel.giveScrollBar(flick, appScrollBar)
        let lastY = flick.contentY
        flick.contentYChanged.connect(() => {
            const y = flick.contentY
            if (flick.dragging || flick.flicking || flick.moving)
                scaffoldModel.userScrolled(y > lastY ? 1 : (y < lastY ? -1 : 0))
            lastY = y
        })
    }
    function findBodyLists(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.contentY !== undefined && child.flicking !== undefined) watchList(child)
            findBodyLists(child)
        }
    }
    function rescanBody() {
        watchedLists = watchedLists.filter(flick => flick !== null)
        watchList(scaffold.scrollTarget)
        findBodyLists(bodyHolder)
    }
    Component.onCompleted: Qt.callLater(rescanBody)
    onScrollTargetChanged: watchList(scrollTarget)
    Connections {
        target: bodyHolder
        function onChildrenChanged() { Qt.callLater(scaffold.rescanBody) }
    }
    // Over the body, taking nothing from the lists under it.
    Item {
        anchors.fill: parent
        z: 1
        PointHandler {
            target: null
            onActiveChanged: if (active) scaffold.rescanBody()
        }
    }

    Item {
        id: fabHolder
        anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
        width: childrenRect.width
        height: childrenRect.height
        data: scaffold.floatingActionButton ? [scaffold.floatingActionButton] : []
    }
}
