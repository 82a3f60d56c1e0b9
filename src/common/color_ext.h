#pragma once

#include <QColor>
#include <QString>

namespace vantrel {

// "#RRGGBB", upper-case, alpha left out.
QString colorHex(const QColor& c);
// HSL lightness lowered by 0.05, not below 0.
QColor darken(const QColor& c);
// Moved by `amount` (0–1) towards white in a dark theme, towards black in a light one.
QColor blendDarken(const QColor& c, bool darkTheme, double amount);

// The same colour with a fixed alpha out of 255 (opacity10 is 15, not 26).
QColor withAlpha(const QColor& c, int alpha);
inline QColor opacity0(const QColor& c) { return withAlpha(c, 0); }
inline QColor opacity10(const QColor& c) { return withAlpha(c, 15); }
inline QColor opacity15(const QColor& c) { return withAlpha(c, 38); }
inline QColor opacity30(const QColor& c) { return withAlpha(c, 77); }
inline QColor opacity38(const QColor& c) { return withAlpha(c, 97); }
inline QColor opacity50(const QColor& c) { return withAlpha(c, 128); }
inline QColor opacity60(const QColor& c) { return withAlpha(c, 153); }
inline QColor opacity80(const QColor& c) { return withAlpha(c, 204); }

}  // namespace vantrel
