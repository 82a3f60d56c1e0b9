#include "database/database_worker.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel::db {

DatabaseWorker::DatabaseWorker(QString path, Opener opener, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_opener(std::move(opener)) {
    m_threadContext = new QObject;
    m_threadContext->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_threadContext, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("database"));
    m_thread.start();
}

DatabaseWorker::~DatabaseWorker() { close(); }

void DatabaseWorker::close() {
    m_closed = true;
    if (!m_thread.isRunning()) return;
    // Queued after every job already posted, so those still run and complete.
    runOnThread([this] {
        m_connection.close();
        m_thread.quit();
    });
    m_thread.wait();
    m_threadContext = nullptr;  // gone with its thread
}

void DatabaseWorker::runOnThread(std::function<void()> job) {
    // After close nothing runs there any more (a watcher woken late, say).
    if (!m_threadContext) return;
    // Queued calls to one object run in the order they were posted: FIFO.
    QMetaObject::invokeMethod(m_threadContext, std::move(job), Qt::QueuedConnection);
}

void DatabaseWorker::ensureOpen() {
    if (m_openError) std::rethrow_exception(m_openError);
    if (m_opened) return;
    try {
        // The home folder may not exist yet on a first start; SQLite makes only the file.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_connection.open(m_path);
        if (m_opener) m_opener(m_connection);
        m_opened = true;
    } catch (...) {
        m_connection.close();
        m_openError = std::current_exception();
        throw;
    }
}

QCoro::Task<> DatabaseWorker::release() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    if (!m_threadContext) co_return;
    // After the jobs already queued, like any other job.
    runOnThread([this, promise] {
        m_connection.close();
        m_opened = false;
        m_openError = nullptr;
        promise->finish();
    });
    co_await done;
}

void DatabaseWorker::announce(const TableSet& tables) {
    // From the database thread to this object's thread, where the watchers live.
    QMetaObject::invokeMethod(this, [this, tables] {
        for (const auto& watcher : m_watchers) {
            const bool reads = std::any_of(watcher->tables.begin(), watcher->tables.end(),
                                           [&](const QString& t) { return tables.count(t) != 0; });
            if (reads) schedule(watcher);
        }
    }, Qt::QueuedConnection);
}

void DatabaseWorker::schedule(const std::shared_ptr<Watcher>& watcher) {
    if (m_closed) return;
    // One queued run is enough: it will see every write committed before it starts.
    if (watcher->queued.exchange(true)) return;
    runOnThread([run = watcher->run] { run(); });
}

}  // namespace vantrel::db
