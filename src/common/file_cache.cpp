/*
 * Stores downloads on disk under a name derived from their key, each beside a ".valid" file with
 * its expiry in milliseconds since the epoch. getFileStreamV2 hands out the cached copy first,
 * even an expired one, and then downloads if that copy is expired or absent.
 */
#include "common/file_cache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/string_ext.h"

namespace vantrel {

FileCache::FileCache(QString directory, Downloader downloader, std::chrono::hours validity)
    : m_directory(std::move(directory)), m_downloader(std::move(downloader)), m_validity(validity) {}

QString FileCache::filePath(const QString& key) const { return m_directory + QLatin1Char('/') + toMd5(key); }

// An entry counts only when the content exists and its expiry parses as a number. Expiry itself is
// not judged here; the caller compares `validTill`.
std::optional<CachedFile> FileCache::getFileFromCache(const QString& key) const {
    const QString path = filePath(key);
    QFile meta(path + QStringLiteral(".valid"));
    if (!QFile::exists(path) || !meta.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const qint64 validTillMs = meta.readAll().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return CachedFile{path, QDateTime::fromMSecsSinceEpoch(validTillMs)};
}

QCoro::Task<CachedFile> FileCache::downloadFile(QString url) {
    const QByteArray bytes = co_await m_downloader(url);
    const QString path = filePath(url);
    QDir().mkpath(m_directory);
    QSaveFile file(path);  // readers never see half a file
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QDateTime validTill = QDateTime::currentDateTime().addSecs(std::chrono::duration_cast<std::chrono::seconds>(m_validity).count());
    // Written after the content is committed: if a first download stops between the two steps, the
    // entry has no expiry and reads as absent.
    safeWriteAsString(path + QStringLiteral(".valid"), QString::number(validTill.toMSecsSinceEpoch()));
    co_return CachedFile{path, validTill};
}

// `cache` is held by reference across the download and must outlive the task; the URL and
// callbacks are kept in the coroutine itself.
QCoro::Task<> getFileStreamV2(FileCache& cache, QString url, std::function<void(const CachedFile&)> onFile,
                              std::function<void()> onDownloaded) {
    std::optional<CachedFile> cached;
    try {
        cached = cache.getFileFromCache(url);
    } catch (...) {
        cached.reset();
    }
    if (cached) onFile(*cached);
    if (cached && cached->validTill >= QDateTime::currentDateTime()) co_return;
    try {
        const CachedFile fresh = co_await cache.downloadFile(url);
        onFile(fresh);
        if (!cached && onDownloaded) onDownloaded();
    } catch (const std::exception& e) {
        // Standard exceptions thrown by the callbacks in this block end here too, while one from
        // the earlier `onFile` call reaches whoever awaits the task.
        appLog(QStringLiteral("icon download failed: ") + errorText(e), LogLevel::debug);
    }
}

}  // namespace vantrel
