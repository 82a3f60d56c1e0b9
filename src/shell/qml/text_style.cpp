/*
 * Derives fonts and colours from copies, leaving the caller's value unchanged; the lighter colours
 * replace the alpha instead of multiplying it.
 */
#include "shell/qml/text_style.h"

namespace vantrel {

namespace {
QColor withAlpha(const QColor& color, int alpha) {
    if (!color.isValid()) return color;
    QColor c = color;
    c.setAlpha(alpha);
    return c;
}
}  // namespace

QFont TextStyle::adjustSize(QFont font, double delta) {
    // pixelSize() is -1 for a font sized in points. Pixel sums are truncated: 14 with delta 1.5
    // gives 15.
    if (font.pixelSize() > 0) font.setPixelSize(int(font.pixelSize() + delta));
    else font.setPointSizeF(font.pointSizeF() + delta);
    return font;
}

QColor TextStyle::toLight(const QColor& color) { return withAlpha(color, 204); }

QColor TextStyle::toLighter(const QColor& color) { return withAlpha(color, 153); }

QFont TextStyle::toBold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

QFont TextStyle::toJetBrainsMono(QFont font) {
    font.setFamilies({QStringLiteral("JetBrainsMono")});
    return font;
}

}  // namespace vantrel
