/*
 * Sends the app's HTTP requests and reports how each ended. HttpClient adds the default user agent
 * and enforces certificate checks in one place; httpCall runs a single request as a coroutine,
 * with an optional time limit and cancel token, and returns the outcome as a value. Limit,
 * cancellation and client shutdown all work by aborting the reply, so httpCall keeps flags that
 * tell its own two reasons apart.
 */
#include "network/http_client.h"

#include <QCoroNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace vantrel {

namespace {

// Sees only errors that httpCall could not explain otherwise. A cancelled operation that is
// neither its limit nor its token falls to unknown.
HttpFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
        return HttpFailure::none;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpFailure::connection;
    default:
        return HttpFailure::unknown;
    }
}

// Qt's error texts may quote the whole URL; logs get it without its secrets.
QString withoutUrlSecrets(QString text, const QUrl& url) {
    const QString shown = redactedUrl(url);
    // The text may quote the URL in different encodings, so each form is replaced. An empty form
    // is skipped because replacing an empty text would insert the URL between the characters.
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty()) text.replace(form, shown);
    return text;
}

}  // namespace

QString redactedUrl(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

HttpClient::HttpClient(std::function<QByteArray()> defaultUserAgent, QObject* parent)
    : QNetworkAccessManager(parent), m_defaultUserAgent(std::move(defaultUserAgent)) {}

// Aborts while the client is still whole, so code waiting on a reply is resumed before the base
// class tears its children down.
HttpClient::~HttpClient() {
    for (QNetworkReply* reply : findChildren<QNetworkReply*>()) reply->abort();
}

// QNetworkAccessManager routes its verbs through here, custom ones included. The default user
// agent is asked for anew at each request, and a header set by the caller wins.
QNetworkReply* HttpClient::createRequest(Operation op, const QNetworkRequest& original, QIODevice* outgoingData) {
    QNetworkRequest request(original);
    if (!request.hasRawHeader("User-Agent") && m_defaultUserAgent) request.setRawHeader("User-Agent", m_defaultUserAgent());
    QSslConfiguration tls = request.sslConfiguration();
    // Overrides whatever verify mode the request carried; a certificate that does not verify then
    // fails the handshake.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

QCoro::Task<HttpResponse> httpCall(QNetworkAccessManager& client, QNetworkRequest request, HttpCallOptions options) {
    HttpResponse response;
    const QUrl url = request.url();
    // An already cancelled token ends the call before anything is sent.
    if (options.cancelToken && options.cancelToken->isCancelled()) {
        response.failure = HttpFailure::cancelled;
        response.errorText = QStringLiteral("cancelled");
        co_return response;
    }
    QPointer<QNetworkReply> reply = client.sendCustomRequest(request, options.verb, options.body);
    bool timedOut = false;
    bool cancelled = false;
    QTimer limit;
    limit.setSingleShot(true);
    if (options.limit) {
        QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, reply] {
            timedOut = true;
            if (reply) reply->abort();
        });
        limit.start(*options.limit);
    }
    // Holds the listener for the length of the call. Its lambda refers to a local flag, so it must
    // not outlive this coroutine.
    Subscription onCancel;
    if (options.cancelToken) {
        onCancel = options.cancelToken->onCancel([&cancelled, reply] {
            cancelled = true;
            if (reply) reply->abort();
        });
    }
    QNetworkReply* waited = reply.get();
    if (!waited->isFinished()) co_await waited;
    limit.stop();
    onCancel.reset();
    if (!reply) {
        response.failure = HttpFailure::cancelled;
        response.errorText = QStringLiteral("the client went away");
        co_return response;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.statusCode = status.isValid() ? status.toInt() : 0;
    // An aborted reply is closed and cannot be read. Body and headers are kept for failed answers
    // too, so a caller can look at an error page.
    if (reply->isOpen()) response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    // The own reasons come first, since an abort would otherwise surface as an unknown Qt error; a
    // cancel outranks a time-out.
    if (cancelled) {
        response.failure = HttpFailure::cancelled;
        response.errorText = QStringLiteral("cancelled");
    } else if (timedOut) {
        response.failure = HttpFailure::timeout;
        response.errorText = QStringLiteral("timed out after %1 ms").arg(options.limit->count());
    } else if (status.isValid() && (response.statusCode < 200 || response.statusCode > 299)) {
        // Tested before Qt's error, because Qt also reports statuses such as 404 as errors and
        // failureOf would call them unknown.
        response.failure = HttpFailure::badResponse;
        response.errorText = QStringLiteral("bad response: HTTP status %1").arg(response.statusCode);
    } else if (reply->error() != QNetworkReply::NoError) {
        // The status may still be 200 here if the connection broke during the body, so callers
        // must look at `failure` and not at the status alone.
        response.failure = failureOf(reply->error());
        response.errorText = withoutUrlSecrets(reply->errorString(), url);
    }
    reply->deleteLater();
    co_return response;
}

}  // namespace vantrel
