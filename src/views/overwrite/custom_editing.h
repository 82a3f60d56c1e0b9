#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"

namespace vantrel {

// What the custom overwrite's models and editors share.

inline QStringList toStringList(const std::vector<QString>& names) { return QStringList(names.begin(), names.end()); }

// A refusal the user must read: one button, nothing awaited.
inline void showRefusal(const QString& text) {
    MessageOptions options;
    options.cancelable = false;
    spawn(globalState().showMessage(text, options), QStringLiteral("custom overwrite refusal"));
}

// What leaving a custom editor sheet does: true when the sheet may close.
// A tap outside with a page above the form asks first; a changed copy asks
// whether to save: Confirm saves (a refused save keeps the sheet), Cancel or
// a dismissed question drops the changes.
inline QCoro::Task<bool> exitDecision(bool fromOutside, bool deeper, std::function<bool()> changed,
                                      std::function<bool()> save, std::weak_ptr<int> alive) {
    const auto& l = AppLocalizations::current();
    if (fromOutside && deeper) {
        auto asking = globalState().showMessage(l.confirmExitWindow());
        const std::optional<bool> leave = co_await std::move(asking);
        if (!alive.lock() || !leave || !*leave) co_return false;
    }
    if (!changed()) co_return true;
    auto asking = globalState().showMessage(l.dataChangedSave());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!alive.lock()) co_return false;
    if (answer && *answer) co_return save();
    co_return true;
}

}  // namespace vantrel
