/*
 * Turns ticket, notice and traffic records into the texts, states and sums that the support center
 * pages show. The functions keep no state of their own: they work from their arguments, the
 * current localization and the local time zone. Times are seconds since the epoch, and 0 stands
 * for an unknown time, which becomes an empty text. For data usage, trafficTotals() runs first,
 * because dayShare() needs the busiest day it finds.
 */
#include "views/support_center/support_center_logic.h"

#include <algorithm>

#include <QDateTime>
#include <QRegularExpression>

#include "l10n/app_localizations.h"

namespace vantrel::support_center {

namespace {

QDateTime localTime(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime(); }

}  // namespace

// The order matters: a closed ticket counts as closed even when it is also waiting for support,
// and what is neither counts as answered.
TicketState ticketState(const MarlowenTicket& ticket) {
    if (ticket.isClosed()) return TicketState::closed;
    if (ticket.isWaitingForSupport()) return TicketState::awaitingReply;
    return TicketState::supportReplied;
}

QString ticketStateText(TicketState state) {
    const auto& l = AppLocalizations::current();
    switch (state) {
        case TicketState::closed: return l.mwTicketClosed();
        case TicketState::awaitingReply: return l.mwTicketAwaitingReply();
        // Leaves the switch for the return below it, so every path returns a text while the switch
        // still names each state.
        case TicketState::supportReplied: break;
    }
    return l.mwTicketSupportReplied();
}

QString ticketTitle(const QString& subject, qint64 id) {
    return subject.isEmpty() ? AppLocalizations::current().mwTicketNumber(id) : subject;
}

QString ticketSubtitle(const MarlowenTicket& ticket) {
    const QString time =
        ticket.createdAt == 0 ? QString() : localTime(ticket.createdAt).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The separator stays when the time is unknown: ticket 12 without a time gives "#12 · ".
    return QLatin1Char('#') + QString::number(ticket.id) + QStringLiteral(" · ") + time;
}

QString messageTime(qint64 seconds) {
    if (seconds == 0) return {};
    return localTime(seconds).toString(QStringLiteral("M-dd HH:mm"));
}

QString messageMeta(const MarlowenTicketMessage& message) {
    const auto& l = AppLocalizations::current();
    return (message.isMe ? l.mwMe() : l.mwSupport()) + QStringLiteral(" · ") + messageTime(message.createdAt);
}

// Works by replacement in a fixed order, not by parsing. "<p>A</p><ul><li>B &lt; C</li></ul>"
// first gets a line break for each closing p and li, then a bullet for the opening li. The
// remaining tags go, "&lt;" becomes "<", and trimming the end leaves "A", a line break and "• B <
// C".
QString htmlToText(const QString& html) {
    using RE = QRegularExpression;
    static const RE lineBreak(QStringLiteral(R"(<\s*br\s*/?\s*>)"), RE::CaseInsensitiveOption);
    static const RE blockEnd(QStringLiteral(R"(</\s*(p|div|li|h[1-6]|tr)\s*>)"), RE::CaseInsensitiveOption);
    static const RE listItem(QStringLiteral(R"(<\s*li[^>]*>)"), RE::CaseInsensitiveOption);
    static const RE tag(QStringLiteral(R"(<[^>]+>)"));
    static const RE manyBreaks(QStringLiteral("\n{3,}"));
    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.replace(listItem, QStringLiteral("• "));
    // Must follow the three replacements above, which need the tags, and precede the entities
    // below: "&lt;b&gt;" is text the reader should see as "<b>", and decoding it first would get
    // it removed here as a tag.
    text.replace(tag, QString());
    // "&amp;" goes first, so "&amp;lt;" ends as "<" too: the result is only
    // ever shown as plain text.
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Leaves at most one blank line between paragraphs. Breaks with blanks between them are not a
    // run and stay.
    text.replace(manyBreaks, QStringLiteral("\n\n"));
    // Only blanks and line breaks are trimmed.
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto trimmable = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    while (first < last && trimmable(text.at(first))) ++first;
    while (last > first && trimmable(text.at(last - 1))) --last;
    // For a text of nothing but blanks and breaks the first loop stops at the end, the length is 0
    // and the result is empty.
    return text.mid(first, last - first);
}

// The limit itself doesn't fold: 120 characters give false, 121 give true.
bool canFold(const QString& text) {
    // Characters, not UTF-16 units: an emoji counts once.
    return text.toUcs4().size() > kFoldCharacters;
}

QString noticeDate(std::optional<qint64> seconds) {
    if (!seconds || *seconds == 0) return {};
    return localTime(*seconds).toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatBytes(qint64 bytes) {
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * 1024;
    constexpr qint64 gb = mb * 1024;
    if (bytes < kb) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mb) return QString::number(double(bytes) / double(kb), 'f', 1) + QStringLiteral(" KB");
    if (bytes >= gb) return QString::number(double(bytes) / double(gb), 'f', 2) + QStringLiteral(" GB");
    return QString::number(double(bytes) / double(mb), 'f', 1) + QStringLiteral(" MB");
}

QString dayDate(qint64 seconds) {
    if (seconds == 0) return {};
    return localTime(seconds).toString(QStringLiteral("MM-dd"));
}

// Days of 100 up and 300 down, then 50 up and 50 down, give upload 150, download 350 and a busiest
// day of 400. No days leave everything at 0.
TrafficTotals trafficTotals(const std::vector<MarlowenTrafficLog>& days) {
    TrafficTotals totals;
    for (const MarlowenTrafficLog& day : days) {
        totals.upload += day.u;
        totals.download += day.d;
        totals.busiestDay = std::max(totals.busiestDay, day.u + day.d);
    }
    return totals;
}

double dayShare(const MarlowenTrafficLog& day, qint64 busiestDay) {
    if (busiestDay <= 0) return 0.0;
    // Both sides become double before the division, since whole numbers would turn 100 of 400 into
    // 0 instead of 0.25. The clamp matters when the given maximum was not taken from a list
    // holding this day.
    return std::clamp(double(day.u + day.d) / double(busiestDay), 0.0, 1.0);
}

}  // namespace vantrel::support_center
