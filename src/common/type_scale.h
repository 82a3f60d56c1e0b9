#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace vantrel {

// One style of the type scale: size and line height in pixels at text scale 1.
struct TypeStyle {
    double size = 14;
    double lineHeight = 20;
    QFont::Weight weight = QFont::Normal;
    bool operator==(const TypeStyle&) const = default;
};

// The type scale by name ("bodyMedium", "titleLarge" …); an unknown name gives bodyMedium.
TypeStyle typeStyle(const QString& name);
// The names of the type scale, largest first.
const QList<QString>& typeStyleNames();
// Whether the name is one of the type scale.
bool isTypeStyle(const QString& name);

// The style's face at a text scale: the body family with the CJK face
// behind it for the glyphs it lacks, its size rounded to whole pixels.
QFont typeStyleFont(const QString& name, double textScale);
// The height one line of the style takes when laid out at a text scale with
// its fixed line height: the scale's line height, or the face's own line
// where that is taller (Qt Quick never makes a line lower than its glyphs).
double typeStyleLineHeight(const QString& name, double textScale);

}  // namespace vantrel
