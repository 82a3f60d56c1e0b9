#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include "errors/errors.h"
#include "common/ordered_map.h"
#include "enum/enum_traits.h"

// JSON readers and writers of the records. Keys are written in the records'
// own order (`ordered_json`); an absent or null key reads as the field's
// default; a value of the wrong kind fails the whole read with a FormatError.
//
// A record type R takes part by providing `Json toJson() const` and
// `static R fromJson(const Json&)`.

namespace vantrel {

using Json = nlohmann::ordered_json;

QString jsonKindName(const Json& j);
[[noreturn]] void throwJsonKind(const Json& j, const char* expected);

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// A text that is not JSON. The message quotes the parser, which may quote the
// text; `where()` gives only the position and the kind of the fault, for logs
// of texts that may hold secrets.
class JsonSyntaxError : public FormatError {
public:
    JsonSyntaxError(const QString& message, QString where) : FormatError(message), m_where(std::move(where)) {}
    const QString& where() const { return m_where; }

private:
    QString m_where;
};

// Parses a JSON text; a malformed text raises a JsonSyntaxError with the parser's words.
Json parseJson(const QString& text);
Json parseJson(const QByteArray& bytes);
// Compact JSON text (no spaces), as records are stored and sent.
QString dumpJson(const Json& j);

// ---- times -------------------------------------------------------------------------

// ISO-8601 with microseconds: "2025-01-31T08:05:09.000" (local) or with "Z" (UTC).
QString toIsoDateTime(const QDateTime& t);
QDateTime parseIsoDateTime(const QString& text);

// A double cut to an integer, held to the 64-bit range (no undefined overflow).
inline std::int64_t truncateToInt64(double v) {
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}

template <typename T>
concept JsonRecord = requires(const T& t, const Json& j) {
    { t.toJson() } -> std::convertible_to<Json>;
    { T::fromJson(j) } -> std::same_as<T>;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- value conversion ----------------------------------------------------------

template <typename T>
T fromJsonValue(const Json& j);

template <typename T>
Json toJsonValue(const T& v);

template <typename T>
T fromJsonValue(const Json& j) {
    if constexpr (IsOptional<T>::value) {
        if (j.is_null()) return std::nullopt;
        return fromJsonValue<typename T::value_type>(j);
    } else if constexpr (std::is_same_v<T, Json>) {
        return j;
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!j.is_string()) throwJsonKind(j, "String");
        return fromStd(j.get<std::string>());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throwJsonKind(j, "bool");
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) {
            // A whole number written as 3.0 still counts, as in any JSON reader.
            if (j.is_number_float() && j.get<double>() == double(truncateToInt64(j.get<double>())))
                return T(truncateToInt64(j.get<double>()));
            throwJsonKind(j, "int");
        }
        return T(j.get<std::int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) throwJsonKind(j, "double");
        return T(j.get<double>());
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_string()) throwJsonKind(j, "String");
        return enumFromText<T>(QString::fromStdString(j.get<std::string>()));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        if (!j.is_string()) throwJsonKind(j, "String");
        return parseIsoDateTime(fromStd(j.get<std::string>()));
    } else if constexpr (std::is_same_v<T, std::chrono::microseconds>) {
        return std::chrono::microseconds(fromJsonValue<std::int64_t>(j));
    } else if constexpr (JsonRecord<T>) {
        if (!j.is_object()) throwJsonKind(j, "Map");
        return T::fromJson(j);
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        if (!j.is_object()) throwJsonKind(j, "Map");
        T out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.insert_or_assign(fromStd(it.key()), fromJsonValue<typename T::mapped_type>(it.value()));
        return out;
    } else if constexpr (requires { typename T::key_type; }) {
        if (!j.is_array()) throwJsonKind(j, "List");
        T out;
        for (const auto& item : j) out.insert(fromJsonValue<typename T::key_type>(item));
        return out;
    } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, QString>) {
        if (!j.is_array()) throwJsonKind(j, "List");
        T out;
        for (const auto& item : j) out.push_back(fromJsonValue<typename T::value_type>(item));
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no JSON reader for this type");
    }
}

template <typename T>
Json toJsonValue(const T& v) {
    if constexpr (IsOptional<T>::value) {
        return v ? toJsonValue(*v) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, QString>) {
        return toStd(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_integral_v<T>) {
        return std::int64_t(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return double(v);
    } else if constexpr (std::is_enum_v<T>) {
        return toStd(enumText(v));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return toStd(toIsoDateTime(v));
    } else if constexpr (std::is_same_v<T, std::chrono::microseconds>) {
        return std::int64_t(v.count());
    } else if constexpr (JsonRecord<T>) {
        return v.toJson();
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        Json out = Json::object();
        for (const auto& [key, value] : v) out[toStd(key)] = toJsonValue(value);
        return out;
    } else if constexpr (requires { v.begin(); v.end(); }) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(toJsonValue(item));
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no JSON writer for this type");
    }
}

// ---- reading fields of an object -------------------------------------------------

// The value under `key`, or `fallback` when the key is absent or null.
template <typename T>
T jsonField(const Json& obj, const char* key, T fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    try {
        return fromJsonValue<T>(*it);
    } catch (const FormatError& e) {
        throw FormatError(QStringLiteral("\"%1\": %2").arg(QLatin1String(key), e.message()));
    }
}

// An optional field: absent or null gives none.
template <typename T>
std::optional<T> jsonOptional(const Json& obj, const char* key) {
    return jsonField<std::optional<T>>(obj, key, std::nullopt);
}

// A required field: absent or null fails the read.
template <typename T>
T jsonRequired(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        throw FormatError(QStringLiteral("Required key \"%1\" is missing").arg(QLatin1String(key)));
    return jsonField<T>(obj, key, T{});
}

// A number taken as an integer, any fraction cut off ("3.7" → 3); absent or
// null gives `fallback`; any other kind fails.
inline std::int64_t jsonNumAsInt(const Json& obj, const char* key, std::int64_t fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) return truncateToInt64(it->get<double>());
    throw FormatError(QStringLiteral("\"%1\": ").arg(QLatin1String(key)) + QStringLiteral("type '%1' is not a subtype of type 'num'").arg(jsonKindName(*it)));
}
inline std::optional<std::int64_t> jsonOptionalNumAsInt(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    return jsonNumAsInt(obj, key, 0);
}

// Fails unless `j` is an object.
void requireJsonObject(const Json& j);

}  // namespace vantrel
