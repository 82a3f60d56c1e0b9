/*
 * Measures text in named styles at one text scale without drawing it. font gives the scaled font,
 * layoutText breaks the text into lines with it, and the public methods take the size or the line
 * count from the result. Styles that match the app's type scale get their height from its fixed
 * line height, not from the font. lineHeight keeps its results in m_cache.
 */
#include "shell/measure.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QTextLayout>

#include "common/constants.h"
#include "common/type_scale.h"

namespace vantrel {

double effectiveTextScale(const TextScale& textScale, double platformScale) {
    const double scale = textScale.enable ? textScale.scale : platformScale;
    // The limits hold for the user's own scale and the platform's alike: 2.0 becomes 1.4 and 0.5
    // becomes 0.8.
    return std::clamp(scale, 0.8, 1.4);
}

double appTextScale(const TextScale& textScale) { return effectiveTextScale(textScale, defaultTextScaleFactor()); }

// Rounds to whole pixels: 14 at scale 1.2 is 16.8 and becomes 17.
int scaledPixelSize(int pixelSize, double textScale) { return qRound(pixelSize * textScale); }

std::map<QString, QFont> defaultTextStyles() {
    // The views' type scale at scale 1, so the window draws with the very
    // faces measured here.
    std::map<QString, QFont> styles;
    for (const QString& name : typeStyleNames()) styles.emplace(name, typeStyleFont(name, 1.0));
    return styles;
}

Measure::Measure(double textScale, std::map<QString, QFont> styles, QObject* parent)
    : QObject(parent), m_textScale(textScale), m_styles(std::move(styles)) {}

QFont Measure::font(const QString& style) const {
    const auto it = m_styles.find(style);
    // An unknown style falls back to the default font, which is scaled too.
    QFont f = it == m_styles.end() ? QFont() : it->second;
    // Qt reports -1 for the pixel size of a font set in points, so the unit in use decides the
    // branch. Points keep their fraction.
    if (f.pixelSize() > 0) f.setPixelSize(scaledPixelSize(f.pixelSize(), m_textScale));
    else if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * m_textScale);
    return f;
}

namespace {
struct Laid {
    QSizeF size;
    int lines = 0;
};

Laid layoutText(const QString& text, const QFont& f, double maxWidth) {
    const QFontMetricsF metrics(f);
    QTextLayout layout(text, f);
    layout.beginLayout();
    double height = 0;
    double width = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Without a bound the text stays on one line (QTextLayout needs some width).
        line.setLineWidth(maxWidth > 0 ? maxWidth : 1e7);
        height += line.height();
        // The natural width is what the text fills, not the bound, so a short text reports less
        // than maxWidth. The widest line counts.
        width = std::max(width, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    // An empty text still takes one line.
    if (lines == 0) height = metrics.height();
    return {{width, height}, lines};
}
}  // namespace

QSizeF Measure::computeTextSize(const QString& text, const QString& style, double maxWidth) const {
    const Laid laid = layoutText(text, font(style), maxWidth);
    // Other styles keep the height summed from their laid-out lines.
    if (!hasTypeStyle(style)) return laid.size;
    // Each line takes the style's fixed line height, as the views lay it out.
    return {laid.size.width(), std::max(laid.lines, 1) * typeStyleLineHeight(style, m_textScale)};
}

bool Measure::hasTypeStyle(const QString& style) const {
    const auto it = m_styles.find(style);
    // The name alone is not enough: a caller may pass its own font under a known name. The
    // comparison is at scale 1 because m_styles holds unscaled fonts.
    return isTypeStyle(style) && it != m_styles.end() && it->second == typeStyleFont(style, 1.0);
}

bool Measure::computeTextIsOverflow(const QString& text, const QString& style, double maxWidth, int maxLines) const {
    // Exactly maxLines still fits: with a limit of 2, two lines give false and three give true.
    return layoutText(text, font(style), maxWidth).lines > maxLines;
}

double Measure::lineHeight(const QString& style) const {
    const QString key = style + QStringLiteral("Height");
    const auto it = m_cache.find(key);
    // Only a positive height is taken from the cache; a stored zero is measured again.
    if (it != m_cache.end() && it->second > 0) return it->second;
    // Counts real measurements, not answers from the cache.
    ++m_measurements;
    const double height = computeTextSize(QStringLiteral("X"), style).height();
    m_cache[key] = height;
    return height;
}

}  // namespace vantrel
