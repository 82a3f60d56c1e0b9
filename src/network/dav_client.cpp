/*
 * Stores one archive on a WebDAV server and fetches it back. Requests are built by requestOf and
 * run by send, which folds time-outs, size limits, write errors and HTTP refusals into an Answer
 * instead of throwing. ping turns that Answer into a bool and a log line, while backup and restore
 * make the folder first and raise on failure. The coroutines use this object and the HTTP client
 * after they resume, so both must outlive a running call.
 */
#include "network/dav_client.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/timings.h"
#include "common/utils.h"
#include "network/http_client.h"

namespace vantrel {

namespace {
// Asks only whether the resource is there; an empty PROPFIND would ask for everything.
const QByteArray kPropfind = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>");

// Takes in 207, the usual answer to PROPFIND, and rejects 0, which stands for no HTTP answer.
bool isSuccess(int status) { return status >= 200 && status <= 299; }
}  // namespace

// The outcome of one request. The status alone does not decide: a download may have received its
// 200 and then stalled or grown too large, so the other fields take precedence over it.
struct DAVClient::Answer {
    int status = 0;  // 0 when no HTTP answer came
    bool timedOut = false;
    qint64 tooLargeOver = 0;  // the limit a download went over, else 0
    QString error;  // why no HTTP answer came; never holds the URL's user information

    bool ok() const { return !timedOut && !tooLargeOver && error.isEmpty() && isSuccess(status); }
    // The server answered, and refused.
    bool refused() const { return !timedOut && !tooLargeOver && error.isEmpty() && status != 0 && !isSuccess(status); }
    // The error a caller raises for a failed answer; the words tell the user's
    // message apart (time-out, network, or a refusal by the server).
    [[noreturn]] void raise(const QString& what) const {
        // Call this only when ok() is false. The order matters: a time-out or an oversized file
        // can carry status 200, and the last line would then report that as a refusal.
        if (timedOut) throw TimeoutError(QStringLiteral("WebDAV %1: the server did not answer in time (timed out)").arg(what));
        if (tooLargeOver)
            throw AppError(QStringLiteral("WebDAV %1: the file is larger than %2 bytes").arg(what).arg(tooLargeOver));
        if (status == 0) throw AppError(QStringLiteral("WebDAV %1: connection failed: %2").arg(what, error));
        throw AppError(QStringLiteral("WebDAV %1: the server answered HTTP status %2").arg(what).arg(status));
    }
};

DAVClient::DAVClient(DAVProps props, HttpClient& client, qint64 maxDownloadBytes)
    : m_props(props.withAccountFromUri()), m_client(client), m_maxDownloadBytes(maxDownloadBytes) {}

QString DAVClient::folder() { return QLatin1Char('/') + displayName(); }

QString DAVClient::backupFile() const { return folder() + QLatin1Char('/') + m_props.fileName; }

// The address's path is kept as a prefix: "/dav/" plus "/App/x.zip" becomes "/dav/App/x.zip".
// Trailing slashes are cut first, since `path` brings its own; an empty `path` leaves the base
// alone.
QUrl DAVClient::urlOf(const QString& path) const {
    QUrl url(m_props.uri.trimmed());
    QString base = url.path(QUrl::FullyDecoded);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Read decoded and set decoded, so a space or percent sign is encoded once and not twice.
    url.setPath(base + path, QUrl::DecodedMode);
    // The account goes in a header of its own, never in the URL.
    url.setUserInfo(QString());
    return url;
}

QNetworkRequest DAVClient::requestOf(const QString& path) const {
    QNetworkRequest request(urlOf(path));
    request.setRawHeader("accept-charset", "utf-8");
    request.setRawHeader("Content-Type", "text/xml");
    // One filled part is enough: user "u" without a password sends "u:", encoded as "dTo=". With
    // both empty no Authorization header goes out.
    if (!m_props.user.isEmpty() || !m_props.password.isEmpty()) {
        const QByteArray account = (m_props.user + QLatin1Char(':') + m_props.password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + account.toBase64());
    }
    // Limits a stall, not the whole transfer, so a large archive may take as long as it keeps
    // moving. The time to reach the server is limited separately in send.
    request.setTransferTimeout(int(timings().davTransferTimeout.count()));
    return request;
}

// `body` and `sink` are used until the request ends, so the caller must keep both alive across the
// co_await; the callers hold them as locals of their own coroutines.
QCoro::Task<DAVClient::Answer> DAVClient::send(QNetworkRequest request, QByteArray verb, QIODevice* body, QIODevice* sink) {
    Answer answer;
    // The reply belongs to the HTTP client and may be destroyed with it while this call waits; the
    // QPointer then turns null.
    QPointer<QNetworkReply> reply = m_client.sendCustomRequest(request, verb, body);
    bool connectTimedOut = false;
    bool tooLarge = false;
    qint64 received = 0;
    QString sinkError;
    // Also the context object of the connections below: they end when it is destroyed, so their
    // lambdas cannot run after the locals they refer to are gone.
    QTimer connectLimit;
    connectLimit.setSingleShot(true);
    QObject::connect(&connectLimit, &QTimer::timeout, reply.get(), [&connectTimedOut, reply] {
        connectTimedOut = true;
        if (reply) reply->abort();
    });
    // Any sign of the server ends the connect limit; stalls are the transfer limit's.
    const auto reached = [&connectLimit] { connectLimit.stop(); };
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectLimit, reached);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &connectLimit, [reply, sink, &tooLarge, reached, this] {
        reached();
        // A size announced beyond the limit is refused before any of it comes.
        if (!reply || !sink || !isSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A size exactly at the limit passes. Refusal bodies never get this far, as only a 2xx
        // answer is measured.
        if (length.isValid() && length.toLongLong() > m_maxDownloadBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &connectLimit, [reached](qint64 sent, qint64) {
        // A progress report of 0 bytes proves nothing about the server, so it leaves the connect
        // limit running.
        if (sent > 0) reached();
    });
    // Written as it comes, so the limit holds whatever size the server announced.
    const auto drain = [reply, sink, &sinkError, &tooLarge, &received, this] {
        // Once the download has failed, nothing more is written.
        if (!reply || !sink || tooLarge || !sinkError.isEmpty()) return;
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        // Checked before writing, so the sink never holds more than the limit: with a limit of 10
        // and 8 bytes received, a chunk of 4 makes 12 and is dropped whole.
        if (received > m_maxDownloadBytes) {
            tooLarge = true;
            reply->abort();
        } else if (sink->write(chunk) != chunk.size()) {
            sinkError = sink->errorString();
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &connectLimit, [drain, reached] {
        reached();
        drain();
    });
    connectLimit.start(timings().davConnectTimeout);

    QNetworkReply* waited = reply.get();
    // A reply that is already finished has no finished signal left to wait for.
    if (!waited->isFinished()) co_await waited;
    connectLimit.stop();
    if (!reply) {
        answer.error = QStringLiteral("the request was dropped");
        co_return answer;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = status.isValid() ? status.toInt() : 0;
    // Picks up bytes left since the last readyRead. It may still find the download too large or
    // unwritable, so it must run before the checks below.
    drain();
    // Both this case and a write error abort the reply, which Qt reports as a cancelled operation;
    // tested later, they would pass for time-outs.
    if (tooLarge) {
        answer.tooLargeOver = m_maxDownloadBytes;
    } else if (!sinkError.isEmpty()) {
        // Cleared so that raise quotes the write error instead of the status the server sent.
        answer.status = 0;
        answer.error = QStringLiteral("cannot write the download: ") + sinkError;
    } else if (connectTimedOut || reply->error() == QNetworkReply::OperationCanceledError) {
        // Nothing else aborts: a cancel here is the transfer limit.
        answer.timedOut = true;
    } else if (answer.status == 0 && reply->error() != QNetworkReply::NoError) {
        answer.error = reply->errorString().replace(reply->url().toString(), redactedUrl(reply->url()));
    }
    // Deferred, because this code may be running inside the reply's own finished signal.
    reply->deleteLater();
    co_return answer;
}

// Asks about the base address and not the backup folder, so it can succeed before a first backup
// has made that folder.
QCoro::Task<bool> DAVClient::ping() {
    auto asking = propfind(QString());
    const Answer answer = co_await std::move(asking);
    if (!answer.ok()) {
        appLog(QStringLiteral("WebDAV ping failed: ") +
                   (answer.timedOut ? QStringLiteral("timed out")
                    : answer.status ? QStringLiteral("HTTP status %1").arg(answer.status)
                                    : answer.error),
               LogLevel::warning);
    }
    co_return answer.ok();
}

QCoro::Task<DAVClient::Answer> DAVClient::propfind(QString path) {
    QNetworkRequest request = requestOf(path);
    // Limits the question to the resource itself; its children are not listed.
    request.setRawHeader("Depth", "0");
    // Lives in this coroutine's frame, which stays until the request that reads it is over.
    QBuffer body;
    body.setData(kPropfind);
    body.open(QIODevice::ReadOnly);
    auto sending = send(request, QByteArrayLiteral("PROPFIND"), &body, nullptr);
    Answer answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<> DAVClient::createFolder() {
    const QString path = folder() + QLatin1Char('/');
    auto sending = send(requestOf(path), QByteArrayLiteral("MKCOL"), nullptr, nullptr);
    const Answer answer = co_await std::move(sending);
    // 405: the folder is there already.
    if (answer.ok() || (answer.refused() && answer.status == 405)) co_return;
    // A time-out or a network failure skips this second question and is raised directly.
    if (answer.refused()) {
        // Servers that may not write (a read-only share, say) refuse with
        // other statuses; what matters is whether the folder is there.
        auto asking = propfind(path);
        const Answer found = co_await std::move(asking);
        if (found.ok()) co_return;
    }
    // Raises the first answer, not the probe's: MKCOL 403 followed by PROPFIND 404 is reported as
    // 403.
    answer.raise(QStringLiteral("create folder"));
}

// Returns true or throws, never false. The path is taken by value because the coroutine still
// needs it after its first suspension.
QCoro::Task<bool> DAVClient::backup(QString localFilePath) {
    auto creating = createFolder();
    co_await std::move(creating);
    QFile file(localFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(localFilePath, file.errorString()));
    QNetworkRequest request = requestOf(backupFile());
    // Replaces the XML type that requestOf sets on its requests.
    request.setRawHeader("Content-Type", "application/zip");
    request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
    auto sending = send(request, QByteArrayLiteral("PUT"), &file, nullptr);
    const Answer answer = co_await std::move(sending);
    if (!answer.ok()) answer.raise(QStringLiteral("upload"));
    co_return true;
}

// Like backup, it returns true or throws.
QCoro::Task<bool> DAVClient::restore() {
    auto creating = createFolder();
    co_await std::move(creating);
    const QString target = appPath().backupFilePath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Writes go to a temporary file; an existing archive at the target stays untouched until
    // commit.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
    auto sending = send(requestOf(backupFile()), QByteArrayLiteral("GET"), nullptr, &file);
    const Answer answer = co_await std::move(sending);
    if (!answer.ok()) {
        file.cancelWriting();
        answer.raise(QStringLiteral("download"));
    }
    // The last bytes may fail to reach the disk even after a good answer, so the commit has its
    // own error.
    if (!file.commit()) throw AppError(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
    co_return true;
}

}  // namespace vantrel
