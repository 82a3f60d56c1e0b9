/*
 * Fixed text forms for doubles, durations and date-times, which textOf() picks by type.
 */
#include "common/text_form.h"

#include <cmath>

#include <QLocale>

namespace vantrel {

QString textOfDouble(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Whole numbers keep a decimal to show they are doubles: 3 gives "3.0". From 1e21 on, the
    // shortest form takes over, as writing out every digit would be long.
    if (v == std::floor(v) && std::fabs(v) < 1e21) return QString::number(v, 'f', 0) + QStringLiteral(".0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString textOfDuration(std::chrono::microseconds v) {
    const bool negative = v.count() < 0;
    // The sign is taken off first so that no part turns negative. 3723000045 µs splits into 1 h, 2
    // min, 3 s and 45 µs, giving "1:02:03.000045".
    qint64 us = negative ? -v.count() : v.count();
    const qint64 hours = us / 3'600'000'000LL;
    us %= 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL;
    us %= 60'000'000LL;
    const qint64 seconds = us / 1'000'000LL;
    us %= 1'000'000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(us, 6, 10, QLatin1Char('0'));
}

QString textOfDateTime(const QDateTime& v) {
    if (!v.isValid()) return QStringLiteral("null");
    QString text = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Only UTC is marked; a time in another zone prints its own clock reading without an offset.
    if (v.timeSpec() == Qt::UTC) text += QLatin1Char('Z');
    return text;
}

}  // namespace vantrel
