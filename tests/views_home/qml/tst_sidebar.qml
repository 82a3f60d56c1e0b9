import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.Test

// The 196-pixel sidebar holds its column at text scale 1.0 and 1.4, with
// the English labels and with long ones: no row, link or divider crosses its
// right margin into the content, and no label runs out of its row.
Item {
    id: root
    width: 1040
    height: 760

    Component {
        id: windowComponent
        ApplicationWindow {
            property real textScale: 1
            property alias navigator: navigator
            width: 1040
            height: 760
            visible: true
            // The text scale reaches the views as the window's font, as in the app.
            font.pixelSize: 14 * textScale
            Navigator {
                id: navigator
                anchors.fill: parent
                home: Component { HomePage {} }
            }
        }
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        function init() {
            TestHome.setViewSize(1040, 760)
            TestHome.setGroups(2)
            TestHome.setPageLabel("dashboard")
        }

        // Every page row and link of the sidebar, top to bottom.
        function entries(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName.startsWith("nav_") || child.objectName.startsWith("link_")) found.push(child)
                entries(child, found)
            }
            return found
        }
        function labelOf(entry) {
            return findChild(entry, entry.objectName.startsWith("nav_") ? "rowLabel" : "linkLabel").label
        }

        function test_nothingCrossesTheColumn_data() {
            return [
                { tag: "scale 1.0", scale: 1.0, long: "" },
                { tag: "scale 1.4", scale: 1.4, long: "" },
                { tag: "scale 1.0, long labels", scale: 1.0, long: "sentence" },
                { tag: "scale 1.4, long labels", scale: 1.4, long: "sentence" },
                { tag: "scale 1.4, long words", scale: 1.4, long: "compound" },
            ]
        }
        function test_nothingCrossesTheColumn(data) {
            const window = createTemporaryObject(windowComponent, root, { textScale: data.scale })
            tryVerify(() => window.navigator.currentItem !== null && window.navigator.currentItem.page !== null)
            const home = window.navigator.currentItem.page
            const sidebar = findChild(home, "sidebar")
            verify(sidebar.visible)
            compare(sidebar.width, 196)
            compare(findChild(home, "contentArea").x, 196)

            const list = entries(sidebar, [])
            compare(list.length, 5 + 8)  // five pages (with proxy groups), eight links
            // A translation with many more words, or one long compound word.
            const lengthen = {
                "": label => label,
                "sentence": label => label + " with a much longer translation",
                "compound": label => label.replace(/ /g, "") + "verbindungseinstellungen",
            }
            for (const entry of list) entry.label = lengthen[data.long](entry.label)
            wait(50)  // the layout settles

            for (const entry of list) {
                const box = entry.mapToItem(sidebar, 0, 0)
                const tag = entry.objectName + ": "
                verify(box.x >= 8, tag + "left margin " + box.x)
                verify(box.x + entry.width <= sidebar.width - 8, tag + "right edge " + (box.x + entry.width))
                const label = labelOf(entry)
                // At the text scale, or shrunk (to 60 %, 11 px at least) where a word is wider than the line.
                const size = label.font.pixelSize
                verify(size <= 14 * data.scale + 0.5 && size >= Math.min(14 * data.scale, Math.max(11, 0.6 * 14 * data.scale) - 1),
                       tag + "text size " + size)
                // The text stays inside its box (wrapped, then elided) and the box inside the pill's padding.
                const text = label.mapToItem(entry, 0, 0)
                verify(text.x + label.width <= entry.width - 14 + 0.5, tag + "label right edge " + (text.x + label.width))
                verify(label.contentWidth <= label.width + 0.5, tag + "text " + label.contentWidth + " in " + label.width)
                verify(label.lineCount <= 2, tag + "lines " + label.lineCount)
                // The English words are never broken in the middle: they shrink to fit.
                if (data.long === "" && label.text.indexOf(" ") < 0) compare(label.lineCount, 1, tag + "lines")
                if (entry.objectName.startsWith("nav_")) compare(entry.width, 196 - 16)  // rows span the column
            }
            const selected = findChild(sidebar, "nav_dashboard")
            verify(selected.selected)
            compare(selected.mapToItem(sidebar, 0, 0).x + selected.width, 196 - 8)

            for (const name of ["sidebarDivider", "sidebarBottomDivider"]) {
                const divider = findChild(sidebar, name)
                const at = divider.mapToItem(sidebar, 0, 0)
                compare(at.x, 12)
                compare(at.x + divider.width, 196 - 12)
            }
            if (data.long !== "") {
                // The long "Update subscription" still shows as much as fits, not an empty box.
                const link = findChild(sidebar, "link_updateSubscription")
                verify(link.width > 120)
                verify(labelOf(link).truncated || labelOf(link).lineCount === 2)
            }
        }
    }
}
