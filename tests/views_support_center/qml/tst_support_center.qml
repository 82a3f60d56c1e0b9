import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.SupportCenter

// The tickets, announcements and data-usage pages as a user sees them with
// nobody signed in, and a notice card folding.
Item {
    id: root
    width: 900
    height: 760

    Component { id: ticketsPage; MarlowenTicketsPage { width: 900; height: 760 } }
    Component { id: ticketsHome; Navigator { anchors.fill: parent; home: Component { MarlowenTicketsPage {} } } }
    Component { id: detailPage; MarlowenTicketDetailPage { width: 900; height: 760; ticketId: "5" } }
    Component { id: noticePage; MarlowenNoticePage { width: 900; height: 760 } }
    Component { id: statPage; MarlowenStatPage { width: 900; height: 760 } }
    Component {
        id: noticeCard
        NoticeCard {
            width: 400
            index: 0
            title: "Notice"
            date: ""
            tags: []
            body: ""
            foldable: false
            expanded: false
        }
    }

    TestCase {
        name: "SupportCenterPages"
        when: windowShown

        function itemOf(parent, name) {
            const item = findChild(parent, name)
            verify(item, name)
            return item
        }

        function test_eachListPageSaysNotSignedIn_data() {
            return [
                { tag: "tickets", component: ticketsPage, hint: "ticketsHint", list: "ticketsList" },
                { tag: "notices", component: noticePage, hint: "noticesHint", list: "noticesList" },
                { tag: "stat", component: statPage, hint: "statHint", list: "statList" },
            ]
        }
        function test_eachListPageSaysNotSignedIn(data) {
            const page = createTemporaryObject(data.component, root)
            waitForRendering(page)
            tryCompare(page.model, "loading", false)
            const hint = itemOf(page, data.hint)
            verify(hint.visible)
            const text = itemOf(hint, "hintText")
            compare(text.text, "Not signed in")
            compare(text.textFormat, Text.PlainText)
            verify(!itemOf(page, data.list).visible)
        }

        function test_conversationWithoutATicketKeepsTheReplyRow() {
            const page = createTemporaryObject(detailPage, root)
            waitForRendering(page)
            tryCompare(page.model, "loading", false)
            compare(itemOf(page, "mrwTitle").text, "Ticket #5")
            verify(itemOf(page, "noMessages").visible)
            verify(!itemOf(page, "closeTicketButton").visible)
            verify(itemOf(page, "replyRow").visible)
            verify(!itemOf(page, "ticketClosedBar").visible)
            const field = itemOf(page, "replyField")
            compare(field.placeholderText, "Reply to support…")
            field.forceActiveFocus()
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            compare(page.model.reply.draft, "hi")
            // The question before closing wraps inside its dialog; Cancel closes nothing.
            const dialog = page.askClose()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Close ticket")
            const question = itemOf(dialog.contentItem, "closeTicketQuestion")
            compare(question.text, "Once closed you cannot reply again. Is the issue resolved?")
            verify(question.width > 0 && question.width <= dialog.availableWidth)
            verify(question.height > 0)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(page.model.closed, false)
            field.forceActiveFocus()
            // Nobody signed in: sending does nothing and keeps the text.
            mouseClick(itemOf(page, "sendButton"))
            compare(page.model.reply.loading, false)
            compare(field.text, "hi")
        }

        function test_leavingAConversationReloadsTheList() {
            const nav = createTemporaryObject(ticketsHome, root)
            tryVerify(() => findChild(nav, "ticketsPage") !== null)
            const page = findChild(nav, "ticketsPage")
            tryCompare(page.model, "loading", false)
            let loads = 0
            page.model.loadingChanged.connect(() => { if (page.model.loading) ++loads })
            page.openTicket("5")
            tryVerify(() => findChild(nav, "ticketDetailPage") !== null)
            tryCompare(nav, "busy", false)
            compare(findChild(findChild(nav, "ticketDetailPage"), "mrwTitle").text, "Ticket #5")
            compare(loads, 0)
            const detail = findChild(nav, "ticketDetailPage")
            mouseClick(findChild(detail, "mrwBackButton"))
            tryCompare(nav, "depth", 1)
            // The route closes once its page has left.
            tryVerify(() => loads === 1)
            tryCompare(page.model, "loading", false)
        }

        function test_noticeFoldsToFourLinesBehindReadMore() {
            const longText = "word ".repeat(80)
            const card = createTemporaryObject(noticeCard, root, { body: longText, foldable: true })
            waitForRendering(card)
            const body = itemOf(card, "noticeBody")
            compare(body.textFormat, Text.PlainText)
            compare(body.maximumLineCount, 4)
            compare(body.lineCount, 4)
            verify(body.truncated)
            const fold = itemOf(card, "noticeFold")
            verify(fold.visible)
            compare(fold.text, "Read more")
            let toggled = -1
            card.toggle.connect(row => toggled = row)
            mouseClick(fold)
            compare(toggled, 0)
            card.expanded = true
            compare(fold.text, "Collapse")
            tryVerify(() => body.lineCount > 4 && !body.truncated)

            const shortCard = createTemporaryObject(noticeCard, root, { body: "short", foldable: false })
            waitForRendering(shortCard)
            verify(!itemOf(shortCard, "noticeFold").visible)
            verify(!itemOf(shortCard, "noticeDate").visible)
            verify(!itemOf(shortCard, "noticeTags").visible)
        }

        function test_htmlLooksLikeTextOnTheCard() {
            const card = createTemporaryObject(noticeCard, root, { title: "<b>not bold</b>", body: "<i>x</i>" })
            waitForRendering(card)
            compare(itemOf(card, "noticeTitle").textFormat, Text.PlainText)
            compare(itemOf(card, "noticeBody").text, "<i>x</i>")
        }
    }
}
