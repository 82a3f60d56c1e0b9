/*
 * Turns a subscription's usage header, a list of `key=value` parts split by semicolons, into four
 * numbers, and converts the same record to and from JSON. Reading the header never fails as a
 * whole: a part that is missing or unreadable counts as 0, so 0 can also mean unknown.
 */
#include "models/subscription_info.h"

#include <map>

#include <QStringList>

#include "common/text_form.h"

namespace vantrel {

namespace {

// An optional sign, then decimal digits or "0x" and hex digits; blanks around
// are ignored. Amounts and times are never negative: such a value reads as none.
std::optional<qint64> parseHeaderInteger(const QString& text) {
    QString digits = text.trimmed();
    bool negative = false;
    // The sign comes off before the prefix test, so "-0x10" is still recognised as hexadecimal.
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty()) return std::nullopt;
    // Checked by hand because toLongLong would accept more, such as the second sign in "+-5".
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool hex = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!decimal && !(base == 16 && hex)) return std::nullopt;
    }
    bool ok = false;
    // Parsed with the sign so that the most negative value still fits.
    const qint64 value = (negative ? QStringLiteral("-") + digits : digits).toLongLong(&ok, base);
    // A number too large for 64 bits clears `ok` and reads as none, while "-0" gives 0.
    if (!ok || value < 0) return std::nullopt;
    return value;
}

}  // namespace

SubscriptionInfo SubscriptionInfo::formHString(const std::optional<QString>& header) {
    if (!header) return {};
    std::map<QString, std::optional<qint64>> values;
    for (const QString& rawPart : header->split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // A part without "=" is skipped, which also covers the empty piece after a trailing
        // semicolon.
        if (equals < 0) continue;
        const QString key = part.left(equals);
        // The value ends at a second "=", so "total=5=9" gives 5; without one, the length -1 takes
        // the rest.
        const qsizetype nextEquals = part.indexOf(QLatin1Char('='), equals + 1);
        const QString value = part.mid(equals + 1, nextEquals < 0 ? -1 : nextEquals - equals - 1);
        // A repeated key overwrites the earlier one, even with none: "total=5;total=x" ends as 0.
        values[key] = parseHeaderInteger(value);
    }
    const auto take = [&](const char* key) {
        const auto it = values.find(QLatin1String(key));
        return it == values.end() ? 0 : it->second.value_or(0);
    };
    return SubscriptionInfo{take("upload"), take("download"), take("total"), take("expire")};
}

SubscriptionInfo SubscriptionInfo::fromJson(const Json& j) {
    // Unlike the header reader, this one rejects input that is not an object; absent amounts
    // default to 0.
    requireJsonObject(j);
    return SubscriptionInfo{
        jsonNumAsInt(j, "upload", 0),
        jsonNumAsInt(j, "download", 0),
        jsonNumAsInt(j, "total", 0),
        jsonNumAsInt(j, "expire", 0),
    };
}

Json SubscriptionInfo::toJson() const {
    Json j = Json::object();
    j["upload"] = upload;
    j["download"] = download;
    j["total"] = total;
    j["expire"] = expire;
    return j;
}

QString SubscriptionInfo::toString() const {
    return RecordText(kTypeName)
        .field("upload", upload)
        .field("download", download)
        .field("total", total)
        .field("expire", expire)
        .str();
}

}  // namespace vantrel
