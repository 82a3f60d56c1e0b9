#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "common/file_cache.h"

namespace vantrel {

namespace db {
class IconRecordsDao;
}

// The icons of proxy groups, downloaded through the app's HTTP client into a
// disk cache. The first download of a URL is recorded in the icon records.
// One stream per URL at a time: views that show the same icon meanwhile get
// its files from that stream.
class IconImages : public QObject {
    Q_OBJECT
public:
    IconImages(QNetworkAccessManager& client, db::IconRecordsDao* records, QString cacheDirectory,
               QObject* parent = nullptr);
    ~IconImages() override;

    using Listener = std::function<void(const CachedFile&)>;
    // Calls `listener` with the cached file of `url` and then with a fresh
    // download when there was none or it is stale; nothing when the download
    // fails. Drop the handle to stop listening. A download that only a
    // watcher without `recordDownload` asked for is not recorded.
    std::shared_ptr<Listener> watch(const QString& url, Listener listener, bool recordDownload = true);

signals:
    // After the first download of a URL has been recorded (tests wait on it).
    void recorded(const QString& url);

private:
    struct Stream;
    QCoro::Task<> run(QString url, std::shared_ptr<Stream> stream);
    QCoro::Task<> record(QString url);

    QNetworkAccessManager& m_client;
    db::IconRecordsDao* m_records;
    FileCache m_cache;
    QHash<QString, std::shared_ptr<Stream>> m_streams;
};

// The app's one instance, or null (a view shown on its own): icons then show
// the default icon.
IconImages* iconImages();
void setIconImages(IconImages* images);

// What a view makes of an icon text: nothing, the bytes of a data URI, or a
// URL to download.
class IconSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString src READ src WRITE setSrc NOTIFY srcChanged)
    // "none", "bytes" or "url"
    Q_PROPERTY(QString kind READ kind NOTIFY srcChanged)
    Q_PROPERTY(QByteArray bytes READ bytes NOTIFY srcChanged)
    // The cached file of the URL once known, else empty.
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    Q_PROPERTY(bool isSvg READ isSvg NOTIFY srcChanged)

public:
    explicit IconSource(QObject* parent = nullptr);

    QString src() const { return m_src; }
    void setSrc(const QString& src);
    QString kind() const { return m_kind; }
    QByteArray bytes() const { return m_bytes; }
    QString file() const { return m_file; }
    bool isSvg() const;

signals:
    void srcChanged();
    void fileChanged();

private:
    void setFile(const QString& file);

    QString m_src;
    QString m_kind = QStringLiteral("none");
    QByteArray m_bytes;
    QString m_file;
    std::shared_ptr<IconImages::Listener> m_watch;
};

}  // namespace vantrel
