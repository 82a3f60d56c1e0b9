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

        function test_loadingBarFollowsTheFlag() {
            verify(!findChild(page, "loadingBar").visible)
            page.isLoading = true
            verify(findChild(page, "loadingBar").visible)
        }
    }
}
