/*
 * Formats a colour as text and derives darker, blended or more transparent variants, returning new
 * values and leaving the input unchanged.
 */
#include "common/color_ext.h"

#include <algorithm>

namespace vantrel {

QString colorHex(const QColor& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor darken(const QColor& c) {
    const QColor hsl = c.toHsl();
    const float lightness = std::max(0.0f, hsl.lightnessF() - 0.05f);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

QColor blendDarken(const QColor& c, bool darkTheme, double amount) {
    const QColor target = darkTheme ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // The target is opaque, so alpha moves along with the channels: an amount of 1 gives solid
    // white or black.
    const double t = std::clamp(amount, 0.0, 1.0);
    // Adding 0.5 before the cast rounds to the nearest integer: 0 to 255 at 0.5 gives 127.5 + 0.5
    // = 128.
    auto mix = [t](int from, int to) { return int(from + (to - from) * t + 0.5); };
    return QColor(mix(c.red(), target.red()), mix(c.green(), target.green()), mix(c.blue(), target.blue()),
                  mix(c.alpha(), target.alpha()));
}

QColor withAlpha(const QColor& c, int alpha) {
    QColor out = c;
    out.setAlpha(alpha);
    return out;
}

}  // namespace vantrel
