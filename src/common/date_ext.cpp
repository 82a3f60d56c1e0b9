/*
 * Formats times as fixed date patterns or as a localised age in the largest unit that fits.
 */
#include "common/date_ext.h"

#include "l10n/app_localizations.h"

namespace vantrel {

QString dateShow(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }

QString dateShowFull(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

bool isBeforeNow(const QDateTime& t) { return t < QDateTime::currentDateTime(); }

QString lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now) {
    const qint64 ms = t.msecsTo(now);
    // Divisions truncate, with months of 30 days and years of 365: 45 days read as 1 month, 364
    // days as 12 months.
    const qint64 days = ms / 86'400'000;
    const auto& l10n = AppLocalizations::current();
    if (days >= 365) return l10n.yearsAgo(int(days / 365));
    if (days >= 30) return l10n.monthsAgo(int(days / 30));
    if (days >= 1) return l10n.daysAgo(int(days));
    const qint64 hours = ms / 3'600'000;
    if (hours >= 1) return l10n.hoursAgo(int(hours));
    const qint64 minutes = ms / 60'000;
    if (minutes >= 1) return l10n.minutesAgo(int(minutes));
    // Also the answer when `t` lies after `now`, since `ms` is then negative.
    return l10n.justNow();
}

}  // namespace vantrel
