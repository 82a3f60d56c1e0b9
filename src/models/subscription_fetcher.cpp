#include "models/subscription_fetcher.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/errors.h"
#include "common/log.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {

// Subscription URLs carry their access token in the query or the user
// information, so error texts (which reach the log) never show those parts.
QString withoutSecrets(QString text, const QUrl& url) {
    const QString shown = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty()) text.replace(form, shown);
    return text;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        reply->deleteLater();
    }
};

}  // namespace

std::optional<QString> SubscriptionResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(value);
    return std::nullopt;
}

NetworkSubscriptionFetcher::NetworkSubscriptionFetcher(QNetworkAccessManager* manager, qint64 maxBytes)
    : m_ownManager(manager ? nullptr : std::make_unique<QNetworkAccessManager>()),
      m_manager(manager ? manager : m_ownManager.get()),
      m_maxBytes(maxBytes) {}

NetworkSubscriptionFetcher::~NetworkSubscriptionFetcher() = default;

// Subscription servers pick the configuration format by a core-family client
// name at the start of the User-Agent; the app's own name ends it.
QByteArray NetworkSubscriptionFetcher::userAgent() { return QByteArrayLiteral("clash/2.0.0 Vantrel"); }

QCoro::Task<SubscriptionResponse> NetworkSubscriptionFetcher::getFileResponseForUrl(QString url) {
    const QUrl target(url);
    QNetworkRequest request(target);
    request.setRawHeader("User-Agent", userAgent());
    request.setRawHeader("Cache-Control", "no-cache");
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_manager->get(request));
    QNetworkReply* const raw = reply.get();

    const qint64 maxBytes = m_maxBytes;
    const Millis stallLimit = timings().subscriptionStallTimeout;
    QByteArray body;
    bool stalled = false;
    bool tooLarge = false;

    // Aborting is queued: the reply must not finish inside its own signal.
    const auto stop = [raw](bool& flag) {
        flag = true;
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallLimit);
    QObject::connect(&stall, &QTimer::timeout, &stall, [&] { stop(stalled); });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &stall, [&] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) stop(tooLarge);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, &stall, [&] {
        if (stalled || tooLarge) return;
        stall.start();
        body += raw->readAll();
        if (body.size() > maxBytes) stop(tooLarge);
    });
    stall.start();
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    stall.stop();

    QString failure;
    QString userMessage;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int statusCode = status.isValid() ? status.toInt() : 0;
    if (stalled) {
        userMessage = QStringLiteral("The download stalled: no data for %1 s").arg(stallLimit.count() / 1000.0);
    } else if (tooLarge) {
        userMessage = QStringLiteral("The download is too large (more than %1 bytes)").arg(maxBytes);
    } else if (status.isValid() && (statusCode < 200 || statusCode > 299)) {
        failure = QStringLiteral("HTTP status %1").arg(statusCode);
        userMessage = AppLocalizations::current().networkException();
    } else if (raw->error() == QNetworkReply::UnknownNetworkError) {
        failure = withoutSecrets(raw->errorString(), target);
        userMessage = AppLocalizations::current().unknownNetworkError();
    } else if (raw->error() != QNetworkReply::NoError) {
        userMessage = withoutSecrets(raw->errorString(), target);
    }
    if (!userMessage.isEmpty()) {
        appLog(QStringLiteral("getFileResponseForUrl error ") + (failure.isEmpty() ? userMessage : failure));
        if (stalled) throw TimeoutError(userMessage);
        throw AppError(userMessage);
    }

    body += raw->readAll();
    SubscriptionResponse response;
    response.statusCode = statusCode;
    response.body = std::move(body);
    for (const auto& [key, value] : raw->rawHeaderPairs()) response.headers.emplace_back(key, value);
    co_return response;
}

}  // namespace vantrel
