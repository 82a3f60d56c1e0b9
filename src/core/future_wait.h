#pragma once

#include <memory>

#include <QCoroSignal>
#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include "common/timings.h"

namespace vantrel {

// Ends one wait at the first of several signals: connect each of them to fire().
class WaitRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Waits until fire() or until `limit` passed, whichever comes first.
    QCoro::Task<> wait(Millis limit);

Q_SIGNALS:
    void fire();
};

// True when `future` finished with its work within `limit`; false when the
// limit passed first or the future was abandoned (cancelled).
template <typename T>
QCoro::Task<bool> finishedWithin(QFuture<T> future, Millis limit) {
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        WaitRelay relay;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &relay, &WaitRelay::fire);
        watcher.setFuture(future);
        auto waiting = relay.wait(limit);
        co_await std::move(waiting);
    }
    co_return future.isFinished() && !future.isCanceled();
}

// True when `future` finished with its work; false when it was abandoned.
template <typename T>
QCoro::Task<bool> finished(QFuture<T> future) {
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        watcher.setFuture(future);
        auto done = qCoro(&watcher, &QFutureWatcherBase::finished);
        co_await std::move(done);
    }
    co_return !future.isCanceled();
}

// A promise that has already been started, ready for waiters.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

}  // namespace vantrel
