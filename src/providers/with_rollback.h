#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include "errors/errors.h"
#include "common/task.h"
#include "providers/global_state.h"
#include "providers/guarded_run.h"

namespace vantrel {

// Runs one database write after an in-memory list already changed. When the
// write fails, the list as it was before the change is put back, the failure
// is logged, and the user gets the friendly notice of guarded runs. No error
// escapes; the future tells, for whoever must know, whether the write went.
template <typename L>
QFuture<bool> withRollback(QCoro::Task<> write, std::function<void(L)> rollback, L previous, QString title) {
    auto written = std::make_shared<QPromise<bool>>();
    written->start();
    auto guarded = [](QCoro::Task<> w, std::function<void(L)> back, L before, QString what,
                      std::shared_ptr<QPromise<bool>> done) -> QCoro::Task<> {
        bool ok = true;
        try {
            co_await std::move(w);
        } catch (const std::exception& e) {
            ok = false;
            back(std::move(before));
            const QString error = errorText(e);
            appLog(what + QStringLiteral(" ===> ") + error, LogLevel::warning);
            globalState().showNotifier(friendlyErrorText(error));
        }
        done->addResult(ok);
        done->finish();
    };
    spawn(guarded(std::move(write), std::move(rollback), std::move(previous), std::move(title), written));
    return written->future();
}

// Counts the writes of a list that are still on their way. A watch delivery
// that arrives meanwhile was queried before them and would show a list older
// than the one in memory; the delivery after the last write brings the truth.
class PendingWrites {
public:
    QCoro::Task<> track(QCoro::Task<> write) { return countWhile(m_count, std::move(write)); }
    bool any() const { return *m_count > 0; }

private:
    static QCoro::Task<> countWhile(std::shared_ptr<int> count, QCoro::Task<> write) {
        ++*count;
        struct Release {
            std::shared_ptr<int> count;
            ~Release() { --*count; }
        } release{count};
        co_await std::move(write);
    }

    // Shared, so a write that ends after its list is gone counts down safely.
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

// Discards a write task's value so it fits withRollback.
template <typename T>
QCoro::Task<> asVoid(QCoro::Task<T> task) {
    co_await std::move(task);
}

}  // namespace vantrel
