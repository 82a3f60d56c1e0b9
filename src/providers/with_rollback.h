#pragma once

#include <functional>

#include <QCoroTask>
#include <QString>

#include "common/errors.h"
#include "common/task.h"
#include "providers/global_state.h"
#include "providers/guarded_run.h"

namespace vantrel {

// Runs one database write after an in-memory list already changed. When the
// write fails, the list as it was before the change is put back, the failure
// is logged, and the user gets the friendly notice of guarded runs. Nothing
// waits for it and no error escapes.
template <typename L>
void withRollback(QCoro::Task<> write, std::function<void(L)> rollback, L previous, QString title) {
    auto guarded = [](QCoro::Task<> w, std::function<void(L)> back, L before, QString what) -> QCoro::Task<> {
        try {
            co_await std::move(w);
        } catch (const std::exception& e) {
            back(std::move(before));
            const QString error = errorText(e);
            appLog(what + QStringLiteral(" ===> ") + error, LogLevel::warning);
            globalState().showNotifier(friendlyErrorText(error));
        }
    };
    spawn(guarded(std::move(write), std::move(rollback), std::move(previous), std::move(title)));
}

// Discards a write task's value so it fits withRollback.
template <typename T>
QCoro::Task<> asVoid(QCoro::Task<T> task) {
    co_await std::move(task);
}

}  // namespace vantrel
