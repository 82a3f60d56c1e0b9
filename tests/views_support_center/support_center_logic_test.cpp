#include <gtest/gtest.h>

#include <QDateTime>

#include "views/support_center/support_center_logic.h"

// The rules of the tickets, announcements and data-usage pages.

namespace vantrel::test {
namespace {

using namespace support_center;

// Seconds of a local time, so the expected texts hold in every time zone.
qint64 localSeconds(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

TEST(HtmlToText, StepsInOrder) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"a<br>b<BR/>c< br / >d<Br >e", "a\nb\nc\nd\ne"},
        {"<p>one</p><DIV>two</ div><h2>three</h2 >", "one\ntwo\nthree"},
        {"<ul><li>x</li><LI class=\"k\">y</li></ul>", "• x\n• y"},
        {"<b>bold</b> <a href=\"https://x\">link</a>", "bold link"},
        // The ampersand entity goes first, so an escaped entity ends as its character.
        {"&amp;lt;b&amp;gt; &lt;i&gt;", "<b> <i>"},
        {"a&nbsp;b &quot;q&quot; it&#39;s", "a b \"q\" it's"},
        // Three or more breaks become two; blanks and breaks at the ends go.
        {"<p>a</p><br><br><br><br>b", "a\n\nb"},
        {"a\n\nb", "a\n\nb"},
        {"  <br> text <br>  ", "text"},
        {"", ""},
        {"<p></p>", ""},
        // A tag written with its text as markup stays out of the result.
        {"&lt;script&gt;x&lt;/script&gt;", "<script>x</script>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlToText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

TEST(NoticeFolding, LongerThan120CharactersFolds) {
    EXPECT_FALSE(canFold(QString(120, QLatin1Char('x'))));
    EXPECT_TRUE(canFold(QString(121, QLatin1Char('x'))));
    EXPECT_FALSE(canFold(QString()));
    // Characters, not UTF-16 units: 120 emoji are 240 units and still fold not.
    QString emoji;
    for (int i = 0; i < 120; ++i) emoji += QString::fromUtf8("😀");
    EXPECT_FALSE(canFold(emoji));
    EXPECT_TRUE(canFold(emoji + QLatin1Char('x')));
}

TEST(Bytes, UnitsAndDecimals) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {5LL * 1073741824 + 536870912, "5.50 GB"},
        // No unit above GB.
        {1099511627776LL, "1024.00 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatBytes(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(Dates, LocalTextsAndUnknownTimes) {
    const qint64 may1 = localSeconds(2024, 5, 1, 9, 3);
    EXPECT_EQ(noticeDate(may1), QStringLiteral("2024-05-01"));
    EXPECT_EQ(noticeDate(std::nullopt), QString());
    EXPECT_EQ(noticeDate(0), QString());
    EXPECT_EQ(dayDate(may1), QStringLiteral("05-01"));
    EXPECT_EQ(dayDate(0), QString());
    EXPECT_EQ(messageTime(may1), QStringLiteral("5-01 09:03"));
    EXPECT_EQ(messageTime(localSeconds(2024, 12, 24, 23, 59)), QStringLiteral("12-24 23:59"));
    EXPECT_EQ(messageTime(0), QString());
}

TEST(Tickets, StateTitleSubtitleAndSender) {
    MarlowenTicket ticket;
    ticket.id = 12;
    ticket.createdAt = localSeconds(2024, 5, 1, 9, 3);
    const struct {
        qint64 status;
        qint64 replyStatus;
        TicketState state;
        const char* text;
    } states[] = {
        {1, 0, TicketState::closed, "Closed"},
        {1, 1, TicketState::closed, "Closed"},
        {0, 1, TicketState::awaitingReply, "Awaiting reply"},
        {0, 0, TicketState::supportReplied, "Support replied"},
        {2, 2, TicketState::supportReplied, "Support replied"},
    };
    for (const auto& s : states) {
        ticket.status = s.status;
        ticket.replyStatus = s.replyStatus;
        EXPECT_EQ(ticketState(ticket), s.state) << s.status << "/" << s.replyStatus;
        EXPECT_EQ(ticketStateText(ticketState(ticket)), QString::fromLatin1(s.text));
    }
    EXPECT_EQ(ticketTitle(QStringLiteral("Slow"), 12), QStringLiteral("Slow"));
    EXPECT_EQ(ticketTitle(QString(), 12), QStringLiteral("Ticket #12"));
    EXPECT_EQ(ticketSubtitle(ticket), QStringLiteral("#12 · 2024-05-01 09:03"));
    ticket.createdAt = 0;
    EXPECT_EQ(ticketSubtitle(ticket), QStringLiteral("#12 · "));

    EXPECT_EQ(messageMeta({QStringLiteral("hi"), true, localSeconds(2024, 5, 1, 9, 3)}), QStringLiteral("Me · 5-01 09:03"));
    EXPECT_EQ(messageMeta({QStringLiteral("hi"), false, 0}), QStringLiteral("Support · "));
}

TEST(Traffic, TotalsBusiestDayAndShares) {
    const std::vector<MarlowenTrafficLog> days{{1, 100, 300}, {2, 0, 0}, {3, 500, 300}, {4, 50, 50}};
    const TrafficTotals totals = trafficTotals(days);
    EXPECT_EQ(totals, (TrafficTotals{650, 650, 800}));
    EXPECT_EQ(totals.total(), 1300);
    EXPECT_DOUBLE_EQ(dayShare(days[0], totals.busiestDay), 0.5);
    EXPECT_DOUBLE_EQ(dayShare(days[1], totals.busiestDay), 0.0);
    EXPECT_DOUBLE_EQ(dayShare(days[2], totals.busiestDay), 1.0);
    EXPECT_EQ(trafficTotals({}), TrafficTotals{});
    // Every day at zero: every bar empty, none divides by zero.
    const std::vector<MarlowenTrafficLog> idle{{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(trafficTotals(idle).busiestDay, 0);
    EXPECT_DOUBLE_EQ(dayShare(idle[0], 0), 0.0);
    // A negative count from the service stays within the bar.
    EXPECT_DOUBLE_EQ(dayShare({1, -10, 0}, 100), 0.0);
    EXPECT_DOUBLE_EQ(dayShare({1, 200, 0}, 100), 1.0);
}

}  // namespace
}  // namespace vantrel::test
