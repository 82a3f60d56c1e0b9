#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "common/ordered_map.h"
#include "common/ordered_set.h"
#include "database/sqlite.h"
#include "enum/enum_traits.h"
#include "models/subscription_info.h"

// How app values are written into columns and read back. The stored form is
// the file format: backups carry it to other installations, so it never drifts.

namespace vantrel::db {

// Times: whole seconds since the Unix epoch (the sub-second part dropped),
// read back as local times.
qint64 timeToSql(const QDateTime& time);
QDateTime timeFromSql(qint64 seconds);

// Lists, sets and maps of texts as compact JSON (UTF-8 as is, no spaces).
struct StringListConverter {
    static QString toSql(const std::vector<QString>& list);
    static std::vector<QString> fromSql(const QString& text);
};

// A set keeps its insertion order through the JSON array.
struct StringSetConverter {
    static QString toSql(const OrderedSet<QString>& set);
    static OrderedSet<QString> fromSql(const QString& text);
};

// An object keeps its key order.
struct StringMapConverter {
    static QString toSql(const OrderedMap<QString, QString>& map);
    static OrderedMap<QString, QString> fromSql(const QString& text);
};

struct SubscriptionInfoConverter {
    static QString toSql(const SubscriptionInfo& info);
    static SubscriptionInfo fromSql(const QString& text);
};

// Enumerations are stored by member name; a name no member has fails the read.
template <typename E>
E enumFromSql(const QString& name) {
    if (auto e = enumFromName<E>(name)) return *e;
    throw FormatError(QStringLiteral("Invalid %1 name in the database: %2")
                          .arg(QString::fromLatin1(EnumTraits<E>::typeName.data(), qsizetype(EnumTraits<E>::typeName.size())),
                               name));
}

// Column values of the app's types; none becomes NULL.
inline Value sqlValue(qint64 v) { return v; }
inline Value sqlValue(const QString& v) { return v; }
inline Value sqlValue(bool v) { return fromBool(v); }
template <typename E>
    requires std::is_enum_v<E>
Value sqlValue(E v) {
    return enumName(v);
}
template <typename T>
Value sqlValue(const std::optional<T>& v) {
    return v ? sqlValue(*v) : null();
}

}  // namespace vantrel::db
