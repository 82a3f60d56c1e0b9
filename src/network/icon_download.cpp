/*
 * Fetches one small file into memory under a time limit and a size cap. Signal handlers gather the
 * bytes and note the first reason to stop, while the coroutine waits for the reply to finish. Only
 * then is the outcome judged, in a fixed order: own stop, HTTP status, network error, final size.
 */
#include "network/icon_download.h"

#include <memory>

#include <QCoroSignal>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "errors/errors.h"
#include "common/timings.h"
#include "network/http_client.h"

namespace vantrel {

namespace {

// Ends the reply on every way out, exceptions included. Deletion is deferred because the reply may
// still be inside its own signal when the coroutine goes on.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        reply->abort();
        reply->deleteLater();
    }
};

enum class Stop { none, timedOut, tooLarge };

}  // namespace

QCoro::Task<QByteArray> downloadIcon(QNetworkAccessManager& client, QString url, qint64 maxBytes) {
    return downloadIcon(client, QNetworkRequest(QUrl(url)), maxBytes);
}

QCoro::Task<QByteArray> downloadIcon(QNetworkAccessManager& client, QNetworkRequest request, qint64 maxBytes) {
    const QUrl target = request.url();
    const QString shown = redactedUrl(target);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw AppError(QStringLiteral("Not an icon address: ") + shown);

    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(client.get(request));
    QNetworkReply* const raw = reply.get();

    QByteArray body;
    Stop stopped = Stop::none;
    // Queued: the reply must not finish inside its own signal.
    const auto stop = [raw, &stopped](Stop why) {
        if (stopped != Stop::none) return;
        stopped = why;
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The connections end with `limit`, at the end of this download.
    QTimer limit;
    limit.setSingleShot(true);
    // The handlers use the coroutine's locals by reference. `limit` is declared after those locals
    // and the reply, so it is destroyed first, and the abort in ReplyDeleter then reaches none of
    // the handlers.
    QObject::connect(&limit, &QTimer::timeout, &limit, [&] { stop(Stop::timedOut); });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &limit, [&] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) stop(Stop::tooLarge);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, &limit, [&] {
        if (stopped != Stop::none) return;
        body += raw->readAll();
        if (body.size() > maxBytes) stop(Stop::tooLarge);
    });
    const Millis timeout = timings().iconDownloadTimeout;
    limit.start(timeout);
    // A reply already finished would not emit the signal again, and the wait would never end.
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    limit.stop();

    // Our own abort also shows up as a network error, so the stop reason is looked at first.
    if (stopped == Stop::timedOut)
        throw AppError(QStringLiteral("The icon download timed out after %1 ms: %2").arg(timeout.count()).arg(shown));
    if (stopped == Stop::tooLarge)
        throw AppError(QStringLiteral("The icon is larger than %1 bytes: %2").arg(maxBytes).arg(shown));
    // Qt reports statuses such as 404 as errors too; checked before error(), they keep their
    // number in the message.
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        throw AppError(QStringLiteral("The icon download got HTTP status %1: %2").arg(status.toInt()).arg(shown));
    if (raw->error() != QNetworkReply::NoError) {
        const bool certificate = raw->error() == QNetworkReply::SslHandshakeFailedError;
        throw AppError((certificate ? QStringLiteral("The icon server's certificate was refused: ")
                                    : QStringLiteral("The icon download failed: ")) + shown);
    }
    // Takes what readyRead left unread and applies the cap again; a body of exactly maxBytes still
    // passes.
    body += raw->readAll();
    if (body.size() > maxBytes)
        throw AppError(QStringLiteral("The icon is larger than %1 bytes: %2").arg(maxBytes).arg(shown));
    co_return body;
}

}  // namespace vantrel
