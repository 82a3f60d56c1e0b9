/*
 * Five aggregates of one shape, differing in how many members they hold. Each takes its equality
 * from a defaulted operator and builds its text with RecordText, under a heading whose type names
 * come from the shared tupleTypeNames helper.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "common/text_form.h"

// Value tuples bundle one to five values into one value compared by content,
// so a watcher of several parts of the state fires only when one of them changes.

namespace vantrel {

namespace detail {
// The pack expands in the order of the template arguments, so the names stand in the same order as
// the members.
template <typename... Ts>
QString tupleTypeNames() {
    QStringList names{typeName<Ts>()...};
    return names.join(QStringLiteral(", "));
}
}  // namespace detail

template <typename A>
struct VM {
    A a;
    // Every member's type needs its own equality; without it this operator is deleted, and
    // comparing two such tuples does not compile.
    bool operator==(const VM&) const = default;
    QString toString() const {
        return RecordText(QStringLiteral("VM<%1>").arg(detail::tupleTypeNames<A>())).field("a", a).str();
    }
};

template <typename A, typename B>
struct VM2 {
    A a;
    B b;
    bool operator==(const VM2&) const = default;
    QString toString() const {
        return RecordText(QStringLiteral("VM2<%1>").arg(detail::tupleTypeNames<A, B>())).field("a", a).field("b", b).str();
    }
};

template <typename A, typename B, typename C>
struct VM3 {
    A a;
    B b;
    C c;
    bool operator==(const VM3&) const = default;
    QString toString() const {
        return RecordText(QStringLiteral("VM3<%1>").arg(detail::tupleTypeNames<A, B, C>()))
            .field("a", a).field("b", b).field("c", c).str();
    }
};

template <typename A, typename B, typename C, typename D>
struct VM4 {
    A a;
    B b;
    C c;
    D d;
    bool operator==(const VM4&) const = default;
    QString toString() const {
        return RecordText(QStringLiteral("VM4<%1>").arg(detail::tupleTypeNames<A, B, C, D>()))
            .field("a", a).field("b", b).field("c", c).field("d", d).str();
    }
};

template <typename A, typename B, typename C, typename D, typename E>
struct VM5 {
    A a;
    B b;
    C c;
    D d;
    E e;
    bool operator==(const VM5&) const = default;
    // The fields are listed by hand, so a member added to the struct must be added here as well,
    // while the defaulted equality takes it in by itself.
    QString toString() const {
        return RecordText(QStringLiteral("VM5<%1>").arg(detail::tupleTypeNames<A, B, C, D, E>()))
            .field("a", a).field("b", b).field("c", c).field("d", d).field("e", e).str();
    }
};

}  // namespace vantrel
