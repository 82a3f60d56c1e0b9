/*
 * Converts app values to column values and back. Containers and subscription information become
 * JSON text through a JSON value; reading parses that text first, then builds the type from the
 * result. Nothing is kept between calls.
 */
#include "database/converters.h"

#include "common/json.h"

namespace vantrel::db {

namespace {

Json parseStored(const QString& text, const char* what) {
    try {
        return parseJson(text);
    } catch (const FormatError& e) {
        // Only text that fails to parse gets this wording, with the kind of value named. An error
        // thrown by fromJsonValue comes after this function has returned and passes on unchanged.
        throw FormatError(QStringLiteral("Stored %1 is not JSON: %2").arg(QLatin1String(what), e.message()));
    }
}

}  // namespace

// Integer division: 1999 ms is stored as 1 and read back as 1000 ms, so a round trip can change
// the value.
qint64 timeToSql(const QDateTime& time) { return time.toMSecsSinceEpoch() / 1000; }

QDateTime timeFromSql(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }

QString StringListConverter::toSql(const std::vector<QString>& list) { return dumpJson(toJsonValue(list)); }

std::vector<QString> StringListConverter::fromSql(const QString& text) {
    return fromJsonValue<std::vector<QString>>(parseStored(text, "list"));
}

QString StringSetConverter::toSql(const OrderedSet<QString>& set) { return dumpJson(toJsonValue(set)); }

OrderedSet<QString> StringSetConverter::fromSql(const QString& text) {
    return fromJsonValue<OrderedSet<QString>>(parseStored(text, "set"));
}

QString StringMapConverter::toSql(const OrderedMap<QString, QString>& map) { return dumpJson(toJsonValue(map)); }

OrderedMap<QString, QString> StringMapConverter::fromSql(const QString& text) {
    return fromJsonValue<OrderedMap<QString, QString>>(parseStored(text, "map"));
}

QString SubscriptionInfoConverter::toSql(const SubscriptionInfo& info) { return dumpJson(info.toJson()); }

SubscriptionInfo SubscriptionInfoConverter::fromSql(const QString& text) {
    return fromJsonValue<SubscriptionInfo>(parseStored(text, "subscription information"));
}

}  // namespace vantrel::db
