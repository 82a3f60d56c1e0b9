#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

namespace vantrel {

struct CachedFile {
    QString path;
    QDateTime validTill;
    bool operator==(const CachedFile&) const = default;
};

// A disk cache of downloaded files (the icons of proxy groups): looked up by
// key (the URL), each file valid for a fixed time after its download.
class FileCache {
public:
    using Downloader = std::function<QCoro::Task<QByteArray>(QString url)>;

    FileCache(QString directory, Downloader downloader, std::chrono::hours validity = std::chrono::hours(24 * 7));

    std::optional<CachedFile> getFileFromCache(const QString& key) const;
    // Downloads `url` into the cache (the URL is the key); raises on failure.
    QCoro::Task<CachedFile> downloadFile(QString url);

private:
    QString filePath(const QString& key) const;

    QString m_directory;
    Downloader m_downloader;
    std::chrono::hours m_validity;
};

// The files of `url`: the cached one when there is one, then a fresh download
// when there was none or it is stale; `onDownloaded` runs after a first
// download. Failures are swallowed: a failed download just emits nothing more.
QCoro::Task<> getFileStreamV2(FileCache& cache, QString url, std::function<void(const CachedFile&)> onFile,
                              std::function<void()> onDownloaded = {});

}  // namespace vantrel
