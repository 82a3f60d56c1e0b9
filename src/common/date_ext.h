#pragma once

#include <QDateTime>
#include <QString>

namespace vantrel {

// "2025-01-31".
QString dateShow(const QDateTime& t);
// "2025-01-31 08:05:09".
QString dateShowFull(const QDateTime& t);
bool isBeforeNow(const QDateTime& t);
// "3 days ago", "Just now" … in the current language, measured against `now`.
QString lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vantrel
