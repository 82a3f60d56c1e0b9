/*
 * Formats byte amounts and short decimals for display, and scales layout sizes by a text scale
 * kept for the whole process.
 */
#include "common/num_ext.h"

#include <algorithm>
#include <cmath>

#include "common/text_form.h"

namespace vantrel {

QString TrafficShow::toString() const {
    return RecordText(QStringLiteral("TrafficShow")).field("value", value).field("unit", unit).str();
}

TrafficShow traffic(double bytes) {
    double amount = bytes;
    int unit = 0;
    const int last = int(enumCount<TrafficUnit>()) - 1;
    // 1536 is divided once and gives "1.5" with the second unit. The bound on unit keeps the index
    // inside the enum, so huge amounts stay in the last unit.
    while (amount >= 1024 && unit < last) {
        amount /= 1024;
        ++unit;
    }
    return TrafficShow{fixed(amount), enumName(static_cast<TrafficUnit>(unit))};
}

QString fixed(double value) {
    QString text = QString::number(value, 'f', 1);
    // Guarded by the point, so "inf" and "nan" pass untouched.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // -0.04 rounds to "-0.0" and is trimmed to "-0".
    if (text == u"-0") text = QStringLiteral("0");
    return text;
}

namespace {
double g_textScale = 1.0;
// Layout follows half of the text's change: 1.4 gives 1.2, and 0.8 gives 0.9.
double layoutScale() { return (g_textScale - 1) * 0.5 + 1; }
}  // namespace

double textScale() { return g_textScale; }
void setTextScale(double scale) { g_textScale = std::clamp(scale, 0.8, 1.4); }

double ap(double value) { return value * layoutScale(); }
double mAp(double value) { return value * std::min(layoutScale(), 1.0); }

}  // namespace vantrel
