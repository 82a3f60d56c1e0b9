#pragma once

#include <optional>

#include <QString>

#include "l10n/app_localizations.h"
#include "providers/global_state.h"

namespace vantrel {

// A profile id as the pages pass it (text), or nothing when it is not a number.
inline std::optional<qint64> parseId(const QString& id) {
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A question titled "Tip", or `title` when given.
inline MessageOptions tipOptions(std::optional<QString> title = std::nullopt) {
    MessageOptions options;
    options.title = title ? std::move(title) : std::optional<QString>(AppLocalizations::current().tip());
    return options;
}

}  // namespace vantrel
