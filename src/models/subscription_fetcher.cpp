/*
 * Downloads a subscription into memory as one coroutine that waits on a network reply under
 * several limits. While it waits, handlers collect the body, report its size and may stop the
 * watch with a reason. Once the wait ends, that reason, the HTTP status and the reply's own error
 * are turned, in this order, into one exception or a response. Each failure after the request has
 * started is logged in one place before it is thrown, with the address shortened in Qt's error
 * texts.
 */
#include "models/subscription_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "errors/errors.h"
#include "common/log.h"
#include "common/num_ext.h"
#include "common/reply_watch.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "models/download_progress.h"

namespace vantrel {

namespace {

// Subscription URLs carry their access token in the query or the user
// information, so error texts (which reach the log) never show those parts.
QString withoutSecrets(QString text, const QUrl& url) {
    const QString shown = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // An error text may quote the address plain, fully encoded or in display form, so each
    // spelling is replaced. The empty check matters because replacing an empty string would insert
    // the address between all characters.
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty()) text.replace(form, shown);
    return text;
}

// What the user is told besides the friendly text, for the failures they can
// act on; none for the rest.
QString networkReason(QNetworkReply::NetworkError error) {
    const auto& l = AppLocalizations::current();
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return l.subscriptionConnectionRefused();
    case QNetworkReply::HostNotFoundError: return l.subscriptionHostNotFound();
    case QNetworkReply::SslHandshakeFailedError: return l.subscriptionTlsFailed();
    default: return QString();
    }
}

}  // namespace

std::optional<QString> SubscriptionResponse::header(const QByteArray& name) const {
    // When a header occurs more than once, the first one wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(value);
    return std::nullopt;
}

// `m_ownManager` is declared before `m_manager` and so is set first, which the second initialiser
// relies on. A manager passed in is not owned and has to outlive the downloads made with it.
NetworkSubscriptionFetcher::NetworkSubscriptionFetcher(QNetworkAccessManager* manager, qint64 maxBytes)
    : m_ownManager(manager ? nullptr : std::make_unique<QNetworkAccessManager>()),
      m_manager(manager ? manager : m_ownManager.get()),
      m_maxBytes(maxBytes) {}

// Defined here because destroying the unique_ptr needs the full type, which the header only
// declares.
NetworkSubscriptionFetcher::~NetworkSubscriptionFetcher() = default;

// Subscription servers pick the configuration format by a core-family client
// name at the start of the User-Agent; the app's own name ends it.
QByteArray NetworkSubscriptionFetcher::userAgent() { return QByteArrayLiteral("clash/2.0.0 Vantrel"); }

QCoro::Task<SubscriptionResponse> NetworkSubscriptionFetcher::getFileResponseForUrl(QString url, DownloadProgress* progress) {
    // The progress object may be destroyed while the coroutine is suspended; the QPointer then
    // turns null, and the later checks skip it.
    const QPointer<DownloadProgress> watcher(progress);
    // A download cancelled beforehand fails here, before any request is sent.
    if (watcher && watcher->isCancelled()) throw DownloadCancelledError(QStringLiteral("cancelled"));
    const QUrl target(url);
    QNetworkRequest request(target);
    request.setRawHeader("User-Agent", userAgent());
    request.setRawHeader("Cache-Control", "no-cache");
    ReplyPtr reply(m_manager->get(request));
    QNetworkReply* const raw = reply.get();

    // The limits are copied into locals, so from here on, including after the wait, no member of
    // the fetcher is read.
    const qint64 maxBytes = m_maxBytes;
    const Millis stallLimit = timings().subscriptionStallTimeout;
    const Millis overallLimit = timings().subscriptionDownloadLimit;
    QByteArray body;
    ReplyWatch watch(raw, stallLimit, overallLimit);
    using Stop = ReplyWatch::Stop;
    if (watcher) QObject::connect(watcher, &DownloadProgress::cancelledChanged, watch.context(), [&] { watch.stop(Stop::cancelled); });
    // A length announced above the limit stops the download without waiting for the body. The
    // header may be absent or wrong, so the received bytes are counted as well.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, watch.context(), [&] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) watch.stop(Stop::tooLarge);
    });
    watch.onData([&] {
        body += raw->readAll();
        if (watcher) watcher->setReceivedBytes(body.size());
        // A body of exactly `maxBytes` passes: with the default, 33554432 bytes are accepted and
        // 33554433 are not.
        if (body.size() > maxBytes) watch.stop(Stop::tooLarge);
    });
    co_await watch.finished();

    const auto& l = AppLocalizations::current();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 means that no HTTP status arrived, as when the connection failed; the status test below is
    // then skipped and the reply's error decides.
    const int statusCode = status.isValid() ? status.toInt() : 0;
    std::exception_ptr error;
    QString logged;
    // The watch's own reason comes first; the reply's status and error count only when the watch
    // stopped nothing.
    switch (watch.stopped()) {
    case Stop::cancelled:
        logged = QStringLiteral("cancelled");
        error = std::make_exception_ptr(DownloadCancelledError(logged));
        break;
    case Stop::stalled:
        logged = QStringLiteral("The download timed out: no data for %1 s").arg(fixed(stallLimit.count() / 1000.0));
        error = std::make_exception_ptr(TimeoutError(logged, l.subscriptionNoData(fixed(stallLimit.count() / 1000.0))));
        break;
    case Stop::timedOut:
        logged = QStringLiteral("The download timed out after %1 s").arg(fixed(overallLimit.count() / 1000.0));
        error = std::make_exception_ptr(TimeoutError(logged, l.subscriptionTimedOut(fixed(overallLimit.count() / 1000.0))));
        break;
    case Stop::tooLarge: {
        logged = QStringLiteral("The download is too large (more than %1 bytes)").arg(maxBytes);
        const TrafficShow limit = traffic(double(maxBytes));
        error = std::make_exception_ptr(AppError(logged, l.subscriptionTooLarge(limit.value + QLatin1Char(' ') + limit.unit)));
        break;
    }
    case Stop::writeFailed:  // the body stays in memory: never
    case Stop::none:
        // Tested before the reply's error because Qt also reports statuses such as 404 as errors,
        // and the user should see the number instead.
        if (status.isValid() && (statusCode < 200 || statusCode > 299)) {
            logged = QStringLiteral("HTTP status %1").arg(statusCode);
            error = std::make_exception_ptr(AppError(l.networkException(), l.subscriptionHttpStatus(statusCode)));
        } else if (raw->error() == QNetworkReply::UnknownNetworkError) {
            // Qt's text goes only to the log here; the exception carries the localized message.
            logged = withoutSecrets(raw->errorString(), target);
            error = std::make_exception_ptr(AppError(l.unknownNetworkError()));
        } else if (raw->error() != QNetworkReply::NoError) {
            logged = withoutSecrets(raw->errorString(), target);
            // Qt says "Host … not found": named so, it reads as the network failure it is.
            if (raw->error() == QNetworkReply::HostNotFoundError) logged.prepend(QStringLiteral("failed host lookup: "));
            error = std::make_exception_ptr(AppError(logged, networkReason(raw->error())));
        }
        break;
    }
    // A cancelled download passes through here too, so it is logged like the other failures.
    if (error) {
        appLog(QStringLiteral("getFileResponseForUrl error ") + logged);
        std::rethrow_exception(error);
    }

    // Takes what is still buffered in the reply since the last data handler ran. The size is
    // reported before the body is moved into the response.
    body += raw->readAll();
    if (watcher) watcher->setReceivedBytes(body.size());
    SubscriptionResponse response;
    response.statusCode = statusCode;
    response.body = std::move(body);
    for (const auto& [key, value] : raw->rawHeaderPairs()) response.headers.emplace_back(key, value);
    co_return response;
}

}  // namespace vantrel
