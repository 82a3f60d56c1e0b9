/*
 * Turns values into text by choosing a branch from their type at compile time. textOf() calls
 * itself for what optionals, pointers and containers hold, so nested values need no code of their
 * own. RecordText strings named fields together through textOf(), and a record whose toString()
 * uses it can in turn be a field of another record. typeName() makes a similar choice for the type
 * alone, without a value.
 */
#pragma once

#include <chrono>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "enum/enum_traits.h"

// The text form of records and values: `Name(field: value, …)`, lists as
// "[a, b]", maps as "{k: v}", absent values as "null", enumeration members as
// "Type.member". Secrets are printed as hidden by the records that hold them.

namespace vantrel {

// Satisfied by a const toString() callable without arguments whose result converts to QString.
template <typename T>
concept HasToString = requires(const T& t) {
    { t.toString() } -> std::convertible_to<QString>;
};

template <typename T>
concept EnumWithTraits = std::is_enum_v<T> && requires { EnumTraits<T>::names; };

QString textOfDouble(double v);
QString textOfDuration(std::chrono::microseconds v);
QString textOfDateTime(const QDateTime& v);

// Declared ahead because textOfList() and textOf() call each other.
template <typename T>
QString textOf(const T& v);

// Items keep the container's own iteration order, and an empty container gives just the two
// brackets.
template <typename T>
QString textOfList(const T& list, QChar open, QChar close) {
    QStringList parts;
    for (const auto& item : list) parts << textOf(item);
    return open + parts.join(QStringLiteral(", ")) + close;
}

template <typename T>
QString textOf(const T& v) {
    // The first matching branch wins, so the order matters. QString and QDateTime come before the
    // general tests because a QString is also a range and a QDateTime also has a toString(). A new
    // special case belongs above any general branch that would accept it.
    if constexpr (std::is_same_v<T, QString>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool is an integral type too, so it must be caught before the number branch.
        return v ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (EnumWithTraits<T>) {
        return enumToString(v);
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return textOfDouble(double(v));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return textOfDateTime(v);
    } else if constexpr (requires { std::chrono::duration_cast<std::chrono::microseconds>(v); }) {
        // Any duration unit lands here; parts finer than a microsecond are cut off.
        return textOfDuration(std::chrono::duration_cast<std::chrono::microseconds>(v));
    } else if constexpr (HasToString<T>) {
        // Comes before the container tests, so a record that can also be iterated prints through
        // its own toString().
        return v.toString();
    } else if constexpr (requires { v.has_value(); *v; }) {
        // An optional holding 5 gives "5", an empty one "null"; the wrapper itself leaves no trace
        // in the text.
        return v.has_value() ? textOf(*v) : QStringLiteral("null");
    } else if constexpr (requires { v.get(); *v; }) {  // shared_ptr and friends
        return v ? textOf(*v) : QStringLiteral("null");
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        // Maps are tested before sets because both have a key_type and only maps have a
        // mapped_type. Iterating must give key and value pairs, as std::map does.
        QStringList parts;
        for (const auto& [key, value] : v) parts << textOf(key) + QStringLiteral(": ") + textOf(value);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    } else if constexpr (requires { typename T::key_type; }) {
        return textOfList(v, QLatin1Char('{'), QLatin1Char('}'));
    } else if constexpr (requires { v.begin(); v.end(); }) {
        return textOfList(v, QLatin1Char('['), QLatin1Char(']'));
    } else {
        // The condition depends on T, so it fails only when a type reaches this branch, not
        // whenever the header is included.
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

// Builds "Name(a: 1, b: x)".
class RecordText {
public:
    // The opening bracket goes in here and the closing one only in str(), so fields can still be
    // added after a str() call.
    explicit RecordText(const QString& name) : m_text(name + QLatin1Char('(')) {}

    template <typename T>
    RecordText& field(const char* name, const T& value) {
        // The separator goes before each field but the first, which leaves none at the end.
        if (!m_first) m_text += QStringLiteral(", ");
        m_first = false;
        m_text += QLatin1String(name) + QStringLiteral(": ") + textOf(value);
        return *this;
    }

    QString str() const { return m_text + QLatin1Char(')'); }

private:
    QString m_text;
    bool m_first = true;
};

// The type names that generic records print ("Result<bool>", "VM2<int, String>").
template <typename T>
QString typeName() {
    // Containers name their contents by recursion: std::map<QString, std::optional<int>> gives
    // "Map<String, int?>". bool is again tested before the integers, and a type that fits no
    // branch falls back to "Object" instead of failing to compile.
    if constexpr (std::is_same_v<T, QString>) return QStringLiteral("String");
    else if constexpr (std::is_same_v<T, bool>) return QStringLiteral("bool");
    else if constexpr (std::is_integral_v<T>) return QStringLiteral("int");
    else if constexpr (std::is_floating_point_v<T>) return QStringLiteral("double");
    else if constexpr (std::is_same_v<T, std::monostate>) return QStringLiteral("void");
    else if constexpr (EnumWithTraits<T>)
        return QString::fromLatin1(EnumTraits<T>::typeName.data(), qsizetype(EnumTraits<T>::typeName.size()));
    else if constexpr (requires { T::kTypeName; }) return QString::fromLatin1(T::kTypeName);
    else if constexpr (requires { typename T::value_type; } && std::is_same_v<T, typename T::value_type>)
        return QStringLiteral("dynamic");  // a JSON value: its elements are JSON values again
    else if constexpr (requires(T t) { t.has_value(); *t; }) return typeName<typename T::value_type>() + QLatin1Char('?');
    else if constexpr (requires { typename T::key_type; typename T::mapped_type; })
        return QStringLiteral("Map<%1, %2>").arg(typeName<typename T::key_type>(), typeName<typename T::mapped_type>());
    else if constexpr (requires { typename T::key_type; }) return QStringLiteral("Set<%1>").arg(typeName<typename T::key_type>());
    else if constexpr (requires { typename T::value_type; }) return QStringLiteral("List<%1>").arg(typeName<typename T::value_type>());
    else return QStringLiteral("Object");
}

}  // namespace vantrel
