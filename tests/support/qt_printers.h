#pragma once

// Included into every test translation unit: lets GoogleTest print Qt values.

#include <ostream>

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QDateTime& t, std::ostream* os) { *os << t.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

namespace vantrel {
// Records print through their own text form.
template <typename T>
    requires requires(const T& t) { t.toString(); }
void PrintTo(const T& value, std::ostream* os) {
    *os << value.toString().toStdString();
}
}  // namespace vantrel
