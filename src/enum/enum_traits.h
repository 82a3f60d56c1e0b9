#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <QString>

#include "errors/errors.h"

// Every closed set of choices is an `enum class` with a name table: the member
// identifiers in order, and (where they differ) the texts the member is written
// as in JSON, in the database and towards the core.
//
// VANTREL_ENUM(Name, LIST) defines the enum and its table from an X-macro list;
// a member whose identifier is a C++ keyword carries a trailing underscore that
// is not part of its name (`delete_` is named "delete").

namespace vantrel {

template <typename E>
struct EnumTraits;  // specialised by VANTREL_ENUM

namespace detail {
constexpr std::string_view memberName(std::string_view raw) {
    if (!raw.empty() && raw.back() == '_') raw.remove_suffix(1);
    return raw;
}
}  // namespace detail

template <typename E>
constexpr std::size_t enumCount() { return EnumTraits<E>::names.size(); }

template <typename E>
constexpr int enumIndex(E e) { return static_cast<int>(e); }

template <typename E>
constexpr std::array<E, EnumTraits<E>::names.size()> enumValues() {
    std::array<E, EnumTraits<E>::names.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
    return values;
}

// The member's identifier, e.g. "DOMAIN_SUFFIX".
template <typename E>
QString enumName(E e) {
    const auto n = EnumTraits<E>::names[static_cast<std::size_t>(e)];
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// "LogLevel.info": how logs and record dumps print a member.
template <typename E>
QString enumToString(E e) {
    return QString::fromLatin1(EnumTraits<E>::typeName.data(), qsizetype(EnumTraits<E>::typeName.size())) +
           QLatin1Char('.') + enumName(e);
}

template <typename E>
std::optional<E> enumFromName(QStringView name) {
    for (std::size_t i = 0; i < EnumTraits<E>::names.size(); ++i) {
        const auto n = EnumTraits<E>::names[i];
        if (name == QLatin1String(n.data(), qsizetype(n.size()))) return static_cast<E>(i);
    }
    return std::nullopt;
}

// The written text (JSON, database, core): the member's own text where the
// enumeration has one, else its name.
template <typename E>
QString enumText(E e) {
    if constexpr (requires { EnumTraits<E>::texts; }) {
        const auto t = EnumTraits<E>::texts[static_cast<std::size_t>(e)];
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    } else {
        return enumName(e);
    }
}

template <typename E>
std::optional<E> enumFromTextOpt(QStringView text) {
    if constexpr (requires { EnumTraits<E>::texts; }) {
        for (std::size_t i = 0; i < EnumTraits<E>::texts.size(); ++i) {
            const auto t = EnumTraits<E>::texts[i];
            if (text == QString::fromUtf8(t.data(), qsizetype(t.size()))) return static_cast<E>(i);
        }
        return std::nullopt;
    } else {
        return enumFromName<E>(text);
    }
}

// Reads a written text back; a text that belongs to no member fails.
template <typename E>
E enumFromText(QStringView text) {
    if (auto e = enumFromTextOpt<E>(text)) return *e;
    throw FormatError(QStringLiteral("Invalid %1 value: %2")
                          .arg(QString::fromLatin1(EnumTraits<E>::typeName.data(),
                                                   qsizetype(EnumTraits<E>::typeName.size())),
                               text.toString()));
}

}  // namespace vantrel

#define VANTREL_ENUM_MEMBER_(m) m,
#define VANTREL_ENUM_NAME_(m) ::vantrel::detail::memberName(#m),

#define VANTREL_ENUM(Name, LIST)                                                   \
    enum class Name { LIST(VANTREL_ENUM_MEMBER_) };                                \
    template <>                                                                    \
    struct EnumTraits<Name> {                                                      \
        static constexpr std::string_view typeName = #Name;                        \
        static constexpr std::array names = {LIST(VANTREL_ENUM_NAME_)};            \
    };

// Same, with the written texts given in member order.
#define VANTREL_ENUM_TEXTS(Name, LIST, ...)                                        \
    enum class Name { LIST(VANTREL_ENUM_MEMBER_) };                                \
    template <>                                                                    \
    struct EnumTraits<Name> {                                                      \
        static constexpr std::string_view typeName = #Name;                        \
        static constexpr std::array names = {LIST(VANTREL_ENUM_NAME_)};            \
        static constexpr std::array<std::string_view, names.size()> texts = {__VA_ARGS__}; \
    };
