/*
 * Reads settings values out of JSON strictly about kind but leniently about range: a wrong kind
 * throws, while a number too large for an integer is pulled to the nearest limit.
 */
#include "models/settings_json.h"

#include <limits>

namespace vantrel {

namespace {
// Casting a double outside the integer range is undefined; stored texts may hold any number.
std::int64_t truncateToInt(double v) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The upper test includes 2^63 itself, one more than the largest integer; the lower one does
    // not, since -2^63 still fits.
    if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (v < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}
}  // namespace

const Json* jsonSection(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_object())
        throw FormatError(QStringLiteral("\"%1\": type '%2' is not a subtype of type 'Map'")
                              .arg(QLatin1String(key), jsonKindName(*it)));
    return &*it;
}

QList<qint64> jsonIntList(const Json& j) {
    if (!j.is_array()) throwJsonKind(j, "List");
    QList<qint64> out;
    for (const auto& item : j) {
        // Integers skip the double, which is exact only up to 2^53; 2.9 becomes 2 and -2.9 becomes
        // -2.
        if (item.is_number_integer()) out << item.get<std::int64_t>();
        else if (item.is_number_float()) out << truncateToInt(item.get<double>());
        else throwJsonKind(item, "num");
    }
    return out;
}

}  // namespace vantrel
