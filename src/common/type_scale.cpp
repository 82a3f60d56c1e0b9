#include "common/type_scale.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QTextLayout>

#include "common/font_families.h"

namespace vantrel {

namespace {

const std::map<QString, TypeStyle>& typeScale() {
    // Material 3's type scale; line heights are fixed so a line's height
    // does not depend on the face's own metrics.
    static const std::map<QString, TypeStyle> scale{
        {QStringLiteral("displayLarge"), {57, 64, QFont::Normal}},
        {QStringLiteral("displayMedium"), {45, 52, QFont::Normal}},
        {QStringLiteral("displaySmall"), {36, 44, QFont::Normal}},
        {QStringLiteral("headlineLarge"), {32, 40, QFont::Normal}},
        {QStringLiteral("headlineMedium"), {28, 36, QFont::Normal}},
        {QStringLiteral("headlineSmall"), {24, 32, QFont::Normal}},
        {QStringLiteral("titleLarge"), {22, 28, QFont::Normal}},
        {QStringLiteral("titleMedium"), {16, 24, QFont::Medium}},
        {QStringLiteral("titleSmall"), {14, 20, QFont::Medium}},
        {QStringLiteral("bodyLarge"), {16, 24, QFont::Normal}},
        {QStringLiteral("bodyMedium"), {14, 20, QFont::Normal}},
        {QStringLiteral("bodySmall"), {12, 16, QFont::Normal}},
        {QStringLiteral("labelLarge"), {14, 20, QFont::Medium}},
        {QStringLiteral("labelMedium"), {12, 16, QFont::Medium}},
        {QStringLiteral("labelSmall"), {11, 16, QFont::Medium}},
    };
    return scale;
}

// The natural height of one line in the face, with a CJK glyph in it so
// the fallback face counts too.
double naturalLineHeight(const QFont& font) {
    // Views ask for line heights in bindings: lay each face and size out once.
    static std::map<std::pair<int, int>, double> cache;
    const auto key = std::make_pair(font.pixelSize(), int(font.weight()));
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    QTextLayout layout(QStringLiteral("X\u4E2D\u3042"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    return cache[key] = line.height();
}

}  // namespace

TypeStyle typeStyle(const QString& name) {
    const auto it = typeScale().find(name);
    return it == typeScale().end() ? typeScale().at(QStringLiteral("bodyMedium")) : it->second;
}

const QList<QString>& typeStyleNames() {
    static const QList<QString> names{
        QStringLiteral("displayLarge"), QStringLiteral("displayMedium"), QStringLiteral("displaySmall"),
        QStringLiteral("headlineLarge"), QStringLiteral("headlineMedium"), QStringLiteral("headlineSmall"),
        QStringLiteral("titleLarge"), QStringLiteral("titleMedium"), QStringLiteral("titleSmall"),
        QStringLiteral("bodyLarge"), QStringLiteral("bodyMedium"), QStringLiteral("bodySmall"),
        QStringLiteral("labelLarge"), QStringLiteral("labelMedium"), QStringLiteral("labelSmall")};
    return names;
}

bool isTypeStyle(const QString& name) { return typeScale().count(name) > 0; }

QFont typeStyleFont(const QString& name, double textScale) {
    const TypeStyle s = typeStyle(name);
    QFont f;
    f.setFamilies({QString::fromLatin1(kBodyFontFamily), QString::fromLatin1(kCjkFontFamily)});
    f.setPixelSize(qRound(s.size * textScale));
    f.setWeight(s.weight);
    // Set explicitly so that a control style's own capitalization (Material's upper-case buttons) never wins.
    f.setCapitalization(QFont::MixedCase);
    return f;
}

double typeStyleLineHeight(const QString& name, double textScale) {
    const double fixed = qRound(typeStyle(name).lineHeight * textScale);
    return std::max(fixed, std::ceil(naturalLineHeight(typeStyleFont(name, textScale))));
}

}  // namespace vantrel
