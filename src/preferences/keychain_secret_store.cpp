/*
 * Reads, writes and removes secrets through QtKeychain jobs, wrapped as coroutines. Each operation
 * sets up a job, awaits its end in finish, and turns the error code into a plain result or an
 * exception from fail. The calling coroutine is suspended meanwhile, not blocked.
 */
#include "preferences/keychain_secret_store.h"

#include <memory>

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <qt6keychain/keychain.h>

#include "errors/errors.h"

namespace vantrel {

namespace {

// Runs a job to its end; gives its error code (NoError, EntryNotFound …).
QCoro::Task<QKeychain::Error> finish(QKeychain::Job& job) {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Connected before the start, so the signal cannot be missed. The lambda shares ownership of
    // the promise with this coroutine.
    QObject::connect(&job, &QKeychain::Job::finished, &job, [done](QKeychain::Job*) { done->finish(); });
    job.start();
    const QFuture<void> finished = done->future();
    if (!finished.isFinished()) co_await finished;
    co_return job.error();
}

void fail(const QKeychain::Job& job, const QString& what) {
    throw AppError(QStringLiteral("protected store: ") + what + QStringLiteral(": ") + job.errorString());
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    QKeychain::ReadPasswordJob job(m_service);
    // The job is a local of this coroutine: deleting itself would destroy it twice, and its error
    // and text are still read after it finished.
    job.setAutoDelete(false);
    job.setKey(key);
    const QKeychain::Error error = co_await finish(job);
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (error != QKeychain::NoError) fail(job, QStringLiteral("read"));
    co_return job.textData();
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    const QKeychain::Error error = co_await finish(job);
    if (error != QKeychain::NoError) fail(job, QStringLiteral("write"));
}

QCoro::Task<> KeychainSecretStore::remove(QString key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    const QKeychain::Error error = co_await finish(job);
    // Removing an entry that is not there succeeds, so the call can be repeated.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) fail(job, QStringLiteral("remove"));
}

}  // namespace vantrel
