#pragma once

#include <QString>

#include "enum/enums.h"

namespace vantrel {

// A byte amount made readable: "1.5" and "MB".
struct TrafficShow {
    QString value;
    QString unit;

    QString show() const { return value + unit; }
    QString toString() const;
    bool operator==(const TrafficShow&) const = default;
};

// Steps of 1024 through B, KB, MB, GB, TB.
TrafficShow traffic(double bytes);
// One decimal, trailing zeros and point dropped: 12.0 → "12", 0.04 → "0".
QString fixed(double value);

// The text scale in effect (0.8 to 1.4), set whenever the app's theme is built.
double textScale();
void setTextScale(double scale);

// Scaled by the layout scale, (text scale − 1) × 0.5 + 1.
double ap(double value);
// Scaled by the layout scale but never grown.
double mAp(double value);

}  // namespace vantrel
