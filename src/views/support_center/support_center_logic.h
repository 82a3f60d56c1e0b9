#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "enum/enum_traits.h"
#include "marlowen/records.h"

// The rules of the tickets, announcements and data-usage pages without a
// window: texts, dates, the status of a ticket, folding and the sums.

namespace vantrel {

// What a ticket's status label says, in the order the list checks it.
#define TICKET_STATE(X) X(closed) X(awaitingReply) X(supportReplied)
VANTREL_ENUM(TicketState, TICKET_STATE)

namespace support_center {

// ---- tickets

TicketState ticketState(const MarlowenTicket& ticket);
QString ticketStateText(TicketState state);
// The subject, or "Ticket #<id>" when it is empty.
QString ticketTitle(const QString& subject, qint64 id);
// "#12 · 2024-05-01 09:03" in local time; the time part is empty for 0.
QString ticketSubtitle(const MarlowenTicket& ticket);
// "5-01 09:03" in local time (month without a leading zero); empty for 0.
QString messageTime(qint64 seconds);
// "Me · 5-01 09:03" or "Support · " when the time is unknown.
QString messageMeta(const MarlowenTicketMessage& message);

// ---- announcements

// The service writes notices in HTML; the page shows them as plain text.
QString htmlToText(const QString& html);
// A body longer than this many characters can fold and unfold.
inline constexpr int kFoldCharacters = 120;
// Folded bodies show at most this many lines.
inline constexpr int kFoldedLines = 4;
bool canFold(const QString& text);
// "2024-05-01" in local time; empty for none or 0.
QString noticeDate(std::optional<qint64> seconds);

// ---- data usage

// Bytes in B, KB and MB with one decimal, GB with two (1 KB = 1024 bytes).
QString formatBytes(qint64 bytes);
// "05-01" in local time; empty for 0.
QString dayDate(qint64 seconds);

struct TrafficTotals {
    qint64 upload = 0;
    qint64 download = 0;
    qint64 busiestDay = 0;  // the largest upload + download of one day
    qint64 total() const { return upload + download; }
    bool operator==(const TrafficTotals&) const = default;
};
TrafficTotals trafficTotals(const std::vector<MarlowenTrafficLog>& days);
// A day's share of the busiest day, within 0 and 1; 0 when the busiest is 0 or less.
double dayShare(const MarlowenTrafficLog& day, qint64 busiestDay);

}  // namespace support_center
}  // namespace vantrel
