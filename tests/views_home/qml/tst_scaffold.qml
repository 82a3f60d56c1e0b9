import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

// The page scaffold's search mode, keywords and back handling.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: recorder
        property var searches: []
        property var keywordLists: []
    }
    Component {
        id: searchable
        Navigator {
            anchors.fill: parent
            home: Component { Item {} }
        }
    }
    Component {
        id: logsPage
        CommonScaffold {
            title: "Logs"
            searchState: ({ "autoAddSearch": true, "query": null })
            onSearch: text => recorder.searches.push(text)
            onKeywordsUpdate: keywords => recorder.keywordLists.push(keywords)
            actions: [ ToolButton { objectName: "pageAction"; text: "A" } ]
        }
    }

    Component {
        id: listPage
        CommonScaffold {
            id: listScaffold
            anchors.fill: parent
            title: "Proxies"
            property bool loadLater: false
            floatingActionButton: CommonFloatingActionButton { label: "Test"; iconName: "network_check" }
            Loader {
                anchors.fill: parent
                active: !listScaffold.loadLater
                sourceComponent: ListView {
                    objectName: "bodyList"
                    model: 200
                    delegate: ItemDelegate { width: ListView.view.width; text: "Row " + index }
                }
            }
        }
    }

    Component {
        id: twoListsPage
        CommonScaffold {
            anchors.fill: parent
            title: "Lists"
            Column {
                anchors.fill: parent
                ListView {
                    objectName: "verticalList"
                    width: parent.width
                    height: 300
                    model: 100
                    delegate: Text { text: "Row " + index; height: 30 }
                }
                ListView {
                    objectName: "horizontalList"
                    width: parent.width
                    height: 40
                    orientation: ListView.Horizontal
                    model: 100
                    delegate: Text { text: "Cell " + index; width: 60 }
                }
            }
        }
    }

    TestCase {
        name: "CommonScaffold"
        when: windowShown
        property var navigator: null
        property var page: null

        // The title and the search field grow with the text scale.
        function test_titleAndSearchFollowTheTextScale() {
            const title = findChild(page, "title")
            const search = findChild(page, "searchField")
            compare(title.font.pixelSize, 22)
            TestHome.setTheme(false, 1.4)
            tryVerify(() => title.font.pixelSize > 30, 2000, "title at 1.4: " + title.font.pixelSize)
            compare(search.font.pixelSize, title.font.pixelSize)
            TestHome.setTheme(false, 1)
            tryCompare(title.font, "pixelSize", 22)
        }

        function init() {
            recorder.searches = []
            recorder.keywordLists = []
            navigator = createTemporaryObject(searchable, root)
            BaseNavigator.push(navigator.currentItem.page, logsPage)
            tryCompare(navigator, "busy", false)
            page = navigator.currentItem.page
            wait(30)  // a frame: the bars lay out what changed
        }

        function test_searchButtonOnlyForSearchablePagesThatAskForIt() {
            verify(findChild(page, "searchButton").visible)
            page.searchState = ({ "autoAddSearch": false, "query": null })
            verify(!findChild(page, "searchButton").visible)
            page.searchState = null
            verify(!findChild(page, "searchButton").visible)
            // A page can still open the search itself.
            page.searchState = ({ "autoAddSearch": false, "query": "" })
            verify(page.searching)
        }

        function test_closeClearsTheTextThenLeavesSearchMode() {
            mouseClick(findChild(page, "searchButton"))
            verify(page.searching)
            verify(!findChild(page, "pageAction").visible)  // only the close button while searching
            const field = findChild(page, "searchField")
            tryCompare(field, "activeFocus", true)
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_K)
            compare(recorder.searches, ["h", "hk"])
            mouseClick(findChild(page, "closeSearchButton"))
            compare(field.text, "")
            compare(recorder.searches, ["h", "hk", ""])
            verify(page.searching)
            mouseClick(findChild(page, "closeSearchButton"))
            verify(!page.searching)
            compare(recorder.searches.length, 3)  // no further report
            verify(findChild(page, "pageAction").visible)
        }

        function test_backLeavesSearchModeAndKeepsThePage() {
            mouseClick(findChild(page, "searchButton"))
            keyClick(Qt.Key_X)
            verify(ViewEnvironment.backBlocked)
            navigator.maybePop()
            verify(!page.searching)
            compare(recorder.searches, ["x", ""])
            compare(navigator.depth, 2)
            tryVerify(() => !ViewEnvironment.backBlocked)
            navigator.maybePop()  // not searching: the page closes
            tryCompare(navigator, "depth", 1)
        }

        function test_backArrowLeavesSearchMode() {
            mouseClick(findChild(page, "searchButton"))
            mouseClick(findChild(page, "leadingButton"))
            verify(!page.searching)
            compare(navigator.depth, 2)
            mouseClick(findChild(page, "leadingButton"))  // now the page's own back button
            tryCompare(navigator, "depth", 1)
        }

        function test_keywordsAreUniqueAndRemovedByTheirChips() {
            page.addKeyword("DIRECT")
            page.addKeyword("DIRECT")
            compare(page.scaffoldState.keywords, ["DIRECT"])
            const row = findChild(page, "keywordRow")
            verify(row.visible)
            tryCompare(recorder.keywordLists, "length", 1)
            mouseClick(findChild(row, "chipDelete"))
            compare(page.scaffoldState.keywords, [])
            verify(!row.visible)
            tryVerify(() => recorder.keywordLists[recorder.keywordLists.length - 1].length === 0)
        }

        function test_scrollingDownFoldsTheFloatingButton() {
            verify(page.fabExtended)
            page.scaffoldState.userScrolled(1)
            verify(!page.fabExtended)
            page.scaffoldState.userScrolled(0)
            verify(!page.fabExtended)
            page.scaffoldState.userScrolled(-1)
            verify(page.fabExtended)
        }

        // A page that hands in no list still folds its floating button while
        // the user scrolls its body down, and unfolds it going back up; also
        // when the list is made after the page.
        function test_anyUserScrollOfTheBodyFoldsTheFloatingButton_data() {
            return [{ tag: "list made with the page", later: false }, { tag: "list made later", later: true }]
        }
        function test_anyUserScrollOfTheBodyFoldsTheFloatingButton(data) {
            const scaffold = createTemporaryObject(listPage, root, { loadLater: data.later })
            if (data.later) {
                wait(30)
                scaffold.loadLater = false
            }
            let list = null
            tryVerify(() => (list = findChild(scaffold, "bodyList")) !== null)
            waitForRendering(list)
            verify(scaffold.fabExtended)
            list.contentY = 200  // a programmatic move is no user scroll
            verify(scaffold.fabExtended)
            mouseDrag(list, list.width / 2, list.height - 40, 0, -200)
            tryVerify(() => !scaffold.fabExtended, 2000, "folds scrolling down")
            tryVerify(() => !list.moving)
            mouseDrag(list, list.width / 2, 60, 0, 120)
            tryVerify(() => scaffold.fabExtended, 2000, "unfolds scrolling up")
        }

        // Every vertical list of a page gets the app's 6-px bar without
        // declaring one; a horizontal list gets none.
        function test_bodyListsGetTheAppScrollBar() {
            const scaffold = createTemporaryObject(twoListsPage, root)
            const vertical = findChild(scaffold, "verticalList")
            const horizontal = findChild(scaffold, "horizontalList")
            const barOf = list => {
                for (let i = 0; i < list.children.length; ++i)
                    if (list.children[i].thumbVisibility !== undefined) return list.children[i]
                return null
            }
            let bar = null
            tryVerify(() => (bar = barOf(vertical)) !== null, 1000, "no bar on the vertical list")
            compare(bar.orientation, Qt.Vertical)
            compare(bar.contentItem.implicitWidth, 6)
            tryVerify(() => bar.visible && bar.size < 1)
            verify(bar.x >= vertical.width - bar.width - 0.5, "at the right edge: " + bar.x)
            compare(barOf(horizontal), null)
        }

        function test_loadingBarFollowsTheFlag() {
            verify(!findChild(page, "loadingBar").visible)
            page.isLoading = true
            verify(findChild(page, "loadingBar").visible)
        }
    }
}
