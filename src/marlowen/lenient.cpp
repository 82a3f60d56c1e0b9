/*
 * Reads JSON values whose type may differ from the expected one: `member` answers a missing key
 * with a shared null, which the readers turn into no value, 0 or false, so lookups can be chained
 * without checks.
 */
#include "marlowen/lenient.h"

#include <limits>

namespace vantrel::marlowen {

namespace {

const Json& nullJson() {
    static const Json null;
    return null;
}

// Accepts one sign and ASCII digits: ` -12 ` gives -12, while `+-5`, `1.5` and values beyond 64
// bits give none.
std::optional<qint64> parseDecimal(const QString& text) {
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
    if (digits.isEmpty()) return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // Parsed with its sign so that the most negative value still fits.
    const qint64 value = (negative ? QStringLiteral("-") + digits : digits).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<qint64> readWholeNumber(const Json& value) {
    // Has to come before the integer test, which is also true for unsigned values; 2^63 would then
    // turn negative instead of being capped at the maximum.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
        return qint64(n);
    }
    if (value.is_number_integer()) return qint64(value.get<std::int64_t>());
    if (value.is_number_float()) return qint64(truncateToInt64(value.get<double>()));
    const std::optional<QString> text = readText(value);
    if (!text) return std::nullopt;
    return parseDecimal(*text);
}

qint64 readInt(const Json& value) { return readWholeNumber(value).value_or(0); }

// The numbers 1 and 1.0 count as true; 2 and the text `true` do not.
bool readFlag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    return false;
}

std::optional<QString> readText(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return fromStd(value.get<std::string>());
    return fromStd(value.dump());
}

const Json& member(const Json& object, const char* key) {
    if (!object.is_object()) return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

}  // namespace vantrel::marlowen
