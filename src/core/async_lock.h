#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

namespace vantrel {

// A first-in-first-out lock for async work: tasks run strictly one after
// another in the order of their run() calls, and a failing task does not
// block the ones behind it.
class AsyncLock {
public:
    AsyncLock() {
        QPromise<void> done;
        done.start();
        done.finish();
        m_last = done.future();
    }

    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> task) {
        const QFuture<void> previous = m_last;
        auto turn = std::make_shared<QPromise<void>>();
        turn->start();
        m_last = turn->future();
        if (!previous.isFinished()) co_await previous;
        try {
            if constexpr (std::is_void_v<T>) {
                auto running = task();
                co_await std::move(running);
                turn->finish();
            } else {
                auto running = task();
                T result = co_await std::move(running);
                turn->finish();
                co_return result;
            }
        } catch (...) {
            turn->finish();
            throw;
        }
    }

private:
    QFuture<void> m_last;
};

}  // namespace vantrel
