#pragma once

#include <optional>

#include <QString>

#include "enum/enum_traits.h"
#include "enum/enums.h"

namespace vantrel {

// A row id as the pages pass it (text), or nothing when it is not a number.
inline std::optional<qint64> parseRowId(const QString& id) {
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The corners a row of a list card draws: first, middle, last or alone.
inline QString rowPositionText(int row, int count) {
    return enumText(calculateVisualPosition(row, count, 0, false, 0));
}

}  // namespace vantrel
