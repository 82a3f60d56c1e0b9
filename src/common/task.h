#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include "errors/errors.h"
#include "common/log.h"
#include "common/timings.h"

namespace vantrel {

void logUnhandledTaskError(const QString& title, const QString& error);

// Tasks started through spawn() that have not ended yet. Whoever tears down
// what such tasks use waits for none to be left first.
int spawnedTasksRunning();

namespace detail {
void countSpawned(int change);

// Counts a spawned task for as long as its frame lives.
struct SpawnedCount {
    SpawnedCount() { countSpawned(1); }
    ~SpawnedCount() { countSpawned(-1); }
    SpawnedCount(const SpawnedCount&) = delete;
    SpawnedCount& operator=(const SpawnedCount&) = delete;
};

template <typename T>
QCoro::Task<> guarded(QCoro::Task<T> task, QString title) {
    const SpawnedCount counted;
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        logUnhandledTaskError(title, errorText(e));
    } catch (...) {
        logUnhandledTaskError(title, QStringLiteral("unknown error"));
    }
}
}  // namespace detail

// Starts a task that nobody awaits. Its error is logged, never lost, and never
// ends the process.
template <typename T>
void spawn(QCoro::Task<T> task, const QString& title = QString()) {
    detail::guarded(std::move(task), title);
}

// Runs `task` while `retryIf` holds for its result, at most `maxAttempts`
// times with `delay` between tries; gives the last result.
template <typename T>
QCoro::Task<T> retry(std::function<QCoro::Task<T>()> task, std::function<bool(const T&)> retryIf,
                     std::optional<Millis> delay = std::nullopt, std::optional<int> maxAttempts = std::nullopt) {
    const int attempts = maxAttempts.value_or(timings().retryMaxAttempts);
    const Millis wait = delay.value_or(timings().retryDelay);
    if (attempts < 1) throw AppError(QStringLiteral("retry error"));
    int tries = 0;
    while (true) {
        T result = co_await task();
        if (!retryIf(result)) co_return result;
        ++tries;
        if (tries >= attempts) co_return result;
        co_await QCoro::sleepFor(wait);
    }
}

// Completes the promise with no value unless it already finished.
template <typename T>
void safeComplete(QPromise<T>& promise) {
    if (promise.future().isFinished()) return;
    promise.finish();
}

// Waits for `future` at most `limit` (the request limit when absent). When the
// limit passes first, the result is `onTimeout()`. `onLast` runs once, 300 ms
// after the limit, whether or not the result came in time, so it must be
// harmless then.
template <typename T>
QCoro::Task<T> withTimeout(QFuture<T> future, std::function<T()> onTimeout, std::optional<Millis> limit = std::nullopt,
                           std::function<void()> onLast = {}) {
    const Millis timeout = limit.value_or(timings().requestTimeout);
    if (onLast) QTimer::singleShot(timeout + timings().timeoutCleanUpDelay, std::move(onLast));
    if (!future.isFinished()) {
        // Both the watcher and the timer end the wait; whichever comes first wins.
        auto watcher = std::make_unique<QFutureWatcher<T>>();
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, watcher.get(), &QFutureWatcher<T>::finished);
        watcher->setFuture(future);
        timer.start(timeout);
        if (!future.isFinished()) co_await qCoro(watcher.get(), &QFutureWatcher<T>::finished);
    }
    if (!future.isFinished()) co_return onTimeout();
    future.waitForFinished();  // already finished: only rethrows a stored error
    if (future.resultCount() > 0) co_return future.result();
    // Completed (or abandoned) without a value.
    if constexpr (std::is_default_constructible_v<T>) co_return T{};
    else co_return onTimeout();
}

}  // namespace vantrel
