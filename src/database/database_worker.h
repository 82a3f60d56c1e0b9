#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include "database/sqlite.h"
#include "state/observable.h"

namespace vantrel::db {

using TableSet = std::set<QString>;

// Creates or upgrades the schema of a freshly opened connection.
using Opener = std::function<void(Connection&)>;

// One SQLite connection owned by a thread of its own. Jobs run there one at a
// time in the order they were queued; results come back to the caller's thread.
// The file is opened on the first job. Watch queries run again after every
// committed write to a table they read.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    DatabaseWorker(QString path, Opener opener, QObject* parent = nullptr);
    ~DatabaseWorker() override;

    const QString& path() const { return m_path; }

    // Runs `job(connection)` on the database thread and gives its result.
    template <typename F>
    auto read(F job) -> QCoro::Task<std::invoke_result_t<F, Connection&>> {
        using R = std::invoke_result_t<F, Connection&>;
        QFuture<Outcome<R>> future = post<R>(std::move(job), TableSet{});
        Outcome<R> outcome = co_await future;
        if (outcome.error) std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
    }

    // Runs `job(connection)` in one transaction; after it committed, the
    // watchers of `tables` run again. A failing job changes nothing.
    template <typename F>
    auto write(TableSet tables, F job) -> QCoro::Task<std::invoke_result_t<F, Connection&>> {
        using R = std::invoke_result_t<F, Connection&>;
        QFuture<Outcome<R>> future = post<R>(std::move(job), std::move(tables));
        Outcome<R> outcome = co_await future;
        if (outcome.error) std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
    }

    // Runs `query` now and again after every committed write to `tables`;
    // results and errors reach the callbacks on this object's thread.
    template <typename R>
    Subscription watch(TableSet tables, std::function<R(Connection&)> query, std::function<void(const R&)> onResult,
                       std::function<void(const QString&)> onError = {}) {
        auto w = std::make_shared<Watcher>();
        w->tables = std::move(tables);
        w->run = [this, query = std::move(query), onResult = std::move(onResult), onError = std::move(onError),
                  weak = std::weak_ptr<Watcher>(w)]() {
            auto watcher = weak.lock();
            if (!watcher) return;
            watcher->queued = false;  // a write from now on needs another run
            std::optional<R> result;
            QString error;
            try {
                ensureOpen();
                result.emplace(query(m_connection));
            } catch (const std::exception& e) {
                error = errorText(e);
            }
            QMetaObject::invokeMethod(this, [weak, result = std::move(result), error, onResult, onError] {
                if (!weak.lock()) return;
                if (result) onResult(*result);
                else if (onError) onError(error);
            }, Qt::QueuedConnection);
        };
        if (m_closed) return Subscription();
        m_watchers.push_back(w);
        schedule(w);
        return Subscription([this, weak = std::weak_ptr<Watcher>(w), self = QPointer<DatabaseWorker>(this)] {
            if (!self) return;
            auto& list = m_watchers;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& x) { return x == weak.lock(); }), list.end());
        });
    }

    // How many watches are live; a released list must take its watch with it.
    std::size_t watchCount() const { return m_watchers.size(); }

    // Ends the thread; jobs already queued still run first, later ones fail.
    void close();
    // Closes the file once the jobs already queued have run, and forgets a
    // failed opening: the next job opens the file at the path anew.
    QCoro::Task<> release();

private:
    template <typename R>
    struct Outcome {
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
        std::exception_ptr error;
    };

    struct Watcher {
        TableSet tables;
        std::function<void()> run;
        std::atomic<bool> queued{false};
    };

    template <typename R, typename F>
    QFuture<Outcome<R>> post(F job, TableSet written) {
        auto promise = std::make_shared<QPromise<Outcome<R>>>();
        promise->start();
        QFuture<Outcome<R>> future = promise->future();
        const bool isWrite = !written.empty();
        if (m_closed) {
            promise->addResult(Outcome<R>{{}, std::make_exception_ptr(SqlError(QStringLiteral("The database is closed")))});
            promise->finish();
            return future;
        }
        runOnThread([this, promise, job = std::move(job), written = std::move(written), isWrite]() mutable {
            Outcome<R> outcome;
            try {
                ensureOpen();
                if constexpr (std::is_void_v<R>) {
                    if (isWrite) m_connection.transaction([&] { job(m_connection); });
                    else job(m_connection);
                    outcome.value = true;
                } else {
                    if (isWrite) outcome.value.emplace(m_connection.transaction([&] { return job(m_connection); }));
                    else outcome.value.emplace(job(m_connection));
                }
            } catch (...) {
                outcome.error = std::current_exception();
            }
            const bool committed = isWrite && !outcome.error;
            promise->addResult(std::move(outcome));
            promise->finish();
            if (committed) announce(written);
        });
        return future;
    }

    void runOnThread(std::function<void()> job);
    void ensureOpen();
    void announce(const TableSet& tables);
    void schedule(const std::shared_ptr<Watcher>& watcher);

    QString m_path;
    Opener m_opener;
    QThread m_thread;
    QObject* m_threadContext = nullptr;  // lives on m_thread
    Connection m_connection;             // used on m_thread only
    std::exception_ptr m_openError;      // a failed opening fails every later job
    bool m_opened = false;
    bool m_closed = false;  // set and read on this object's thread
    std::vector<std::shared_ptr<Watcher>> m_watchers;  // touched on this object's thread only
};

}  // namespace vantrel::db
