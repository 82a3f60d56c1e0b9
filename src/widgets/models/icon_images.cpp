/*
 * Shares icon downloads between views and sorts an icon text into nothing, bytes or a URL. For a
 * URL, `IconSource` calls `watch`, which joins the stream running for that address or starts one;
 * `run` passes each file to the listeners and removes the stream when it is done. Listeners are
 * held weakly, so the handle a watcher keeps decides how long it is told.
 */
#include "widgets/models/icon_images.h"

#include <QPointer>

#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "database/icon_records_dao.h"
#include "network/http_client.h"
#include "network/icon_download.h"

namespace vantrel {

namespace {
// Not owned: the destructor resets it only if it still points to the object being destroyed.
IconImages* g_iconImages = nullptr;
}  // namespace

IconImages* iconImages() { return g_iconImages; }
void setIconImages(IconImages* images) { g_iconImages = images; }

struct IconImages::Stream {
    std::vector<std::weak_ptr<Listener>> listeners;
    // Kept for watchers that join after a file has already come.
    std::optional<CachedFile> last;
    bool record = false;

    void emitFile(const CachedFile& file) {
        last = file;
        const auto current = listeners;  // a listener may add or drop others
        for (const auto& weak : current)
            if (const auto listener = weak.lock()) (*listener)(file);
    }
};

IconImages::IconImages(QNetworkAccessManager& client, db::IconRecordsDao* records, QString cacheDirectory,
                       QObject* parent)
    : QObject(parent),
      m_client(client),
      m_records(records),
      m_cache(std::move(cacheDirectory), [this](QString url) { return downloadIcon(m_client, std::move(url)); }) {}

IconImages::~IconImages() {
    if (g_iconImages == this) g_iconImages = nullptr;
}

std::shared_ptr<IconImages::Listener> IconImages::watch(const QString& url, Listener listener, bool recordDownload) {
    auto handle = std::make_shared<Listener>(std::move(listener));
    if (const auto running = m_streams.value(url)) {
        // One watcher that wants the download recorded is enough; a later one without that wish
        // does not undo it.
        running->record = running->record || recordDownload;
        running->listeners.push_back(handle);
        // The listener runs here before the caller has its handle.
        if (running->last) (*handle)(*running->last);
        return handle;
    }
    auto stream = std::make_shared<Stream>();
    stream->record = recordDownload;
    stream->listeners.push_back(handle);
    // Must come before `run`, which starts at once as a QCoro task and removes the entry at its
    // end. Inserted afterwards, the entry of a run that finished without waiting would remain.
    m_streams.insert(url, stream);
    spawn(run(url, stream), QStringLiteral("icon"));
    return handle;
}

QCoro::Task<> IconImages::run(QString url, std::shared_ptr<Stream> stream) {
    const QPointer<IconImages> self(this);
    bool downloaded = false;
    std::function<void(const CachedFile&)> onFile = [stream](const CachedFile& file) { stream->emitFile(file); };
    std::function<void()> onDownloaded = [&downloaded] { downloaded = true; };
    QCoro::Task<> files = getFileStreamV2(m_cache, url, std::move(onFile), std::move(onDownloaded));
    co_await std::move(files);
    // The object may have been destroyed during the wait, and `m_streams` with it.
    if (!self) co_return;
    // From here on a new `watch` starts a stream of its own, even while the record is still being
    // written.
    m_streams.remove(url);
    if (downloaded && stream->record) co_await record(url);
}

QCoro::Task<> IconImages::record(QString url) {
    const QPointer<IconImages> self(this);
    // The address may carry a key in its query: the log shows it without.
    appLog(QStringLiteral("The icon has been recorded: ") + redactedUrl(QUrl(url)));
    // An address already recorded (picked in the icon editor, say) keeps its record.
    if (m_records) co_await m_records->putIfAbsent(url);
    if (self) emit recorded(url);
}

IconSource::IconSource(QObject* parent) : QObject(parent) {}

// The qualified name is needed, as the member hides the free function of the same name.
bool IconSource::isSvg() const { return m_kind == u"url" && vantrel::isSvg(m_src); }

void IconSource::setSrc(const QString& src) {
    if (src == m_src) return;
    m_src = src;
    // Dropped before the file is cleared, so the old address can no longer deliver a file for the
    // new one.
    m_watch.reset();
    // `fileChanged` goes out while `src` is already new but `kind` and `bytes` are still old;
    // `srcChanged` comes last, when all of them agree.
    setFile(QString());
    m_bytes.clear();
    if (src.isEmpty()) {
        m_kind = QStringLiteral("none");
    } else if (const auto bytes = getBase64(src)) {
        m_kind = QStringLiteral("bytes");
        m_bytes = *bytes;
    } else {
        // Also a data URI whose payload does not decode: it fails as a URL.
        m_kind = QStringLiteral("url");
        if (IconImages* images = iconImages()) {
            // The stream locks a listener while calling it, so the call can outlast the handle;
            // the guarded pointer covers a source destroyed meanwhile.
            const QPointer<IconSource> self(this);
            // A fresh download keeps the cached file's path: told every time.
            m_watch = images->watch(src, [self](const CachedFile& file) {
                if (!self) return;
                self->m_file = file.path;
                emit self->fileChanged();
            });
        }
    }
    emit srcChanged();
}

void IconSource::setFile(const QString& file) {
    if (file == m_file) return;
    m_file = file;
    emit fileChanged();
}

}  // namespace vantrel
