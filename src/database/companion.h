#pragma once

#include <optional>

#include <QString>

#include "common/text_form.h"

namespace vantrel::db {

// A column of a write: absent (left alone; the default applies on insert) or
// holding a value (which may be null for nullable columns).
template <typename T>
class Field {
public:
    Field() = default;
    Field(T value) : m_value(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static Field absent() { return Field(); }

    bool present() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    bool operator==(const Field&) const = default;

    QString toString() const {
        return present() ? QStringLiteral("Value(") + textOf(*m_value) + QLatin1Char(')') : QStringLiteral("Value.absent()");
    }

private:
    std::optional<T> m_value;
};

}  // namespace vantrel::db
