/*
 * Sends one request through Qt and turns the many ways it can end into one reply or one typed
 * error. A single timer serves two limits in turn, first for the connection and then for silence
 * from the server. Signal handlers note what happened in local variables and abort the reply;
 * after the await these are read before Qt's own error, since an abort alone would look like a
 * cancelled call.
 */
#include "marlowen/api_http.h"

#include <QCoroNetworkReply>
#include <QPointer>
#include <QTimer>

#include "network/http_client.h"

namespace vantrel {

namespace {

// Qt's error texts may quote the whole URL; ours carry it without its secrets.
QString withoutUrlSecrets(QString text, const QUrl& url) {
    const QString shown = redactedUrl(url);
    // Qt may print the URL in any of these forms, so each is replaced. An empty form is skipped,
    // because replacing an empty string would insert the shown URL around every character.
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty()) text.replace(form, shown);
    return text;
}

// These codes tell of a lost or failed connection but not when it happened: RemoteHostClosedError
// can also come after the request went out. The caller therefore combines the answer with `sent`.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

}  // namespace

MarlowenHttpError::MarlowenHttpError(MarlowenHttpErrorKind kind, const QString& clientMessage, int statusCode)
    : AppError(QStringLiteral("HTTP client error [%1]: %2").arg(enumName(kind), clientMessage)),
      m_kind(kind),
      m_clientMessage(clientMessage),
      m_statusCode(statusCode) {}

bool MarlowenHttpError::neverReachedServer() const {
    // `receiveTimeout` does not belong here: its limit starts only once the server counts as
    // reached, so the request may have been carried out.
    return m_kind == MarlowenHttpErrorKind::connectionTimeout || m_kind == MarlowenHttpErrorKind::connectionError;
}

QString MarlowenHttpError::messageOrKind() const {
    return m_clientMessage.isEmpty() ? enumName(m_kind) : m_clientMessage;
}

QCoro::Task<MarlowenHttpReply> marlowenHttpCall(QNetworkAccessManager& client, QNetworkRequest request,
                                                MarlowenHttpCall call) {
    const QUrl url = request.url();
    // The client is the reply's parent, so a client destroyed during the await takes the reply
    // with it; the QPointer is then null.
    QPointer<QNetworkReply> reply = client.sendCustomRequest(request, call.verb, call.body);

    // Until the connection stands, silence means no connection; from then on
    // the request may have reached the server, and silence is a server that
    // does not answer. Qt does not tell "sent" on every path, so an
    // encrypted connection counts as reached too.
    bool sent = false;
    bool tooLarge = false;
    std::optional<MarlowenHttpErrorKind> timedOut;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&sent, &timedOut, reply] {
        timedOut = sent ? MarlowenHttpErrorKind::receiveTimeout : MarlowenHttpErrorKind::connectionTimeout;
        if (reply) reply->abort();
    });
    const auto reached = [&sent, &limit, &call] {
        // Several of the signals below can fire for one request; the first one counts, so a later
        // one does not restart the limit from here.
        if (sent) return;
        sent = true;
        // Starting a running timer restarts it, so the rest of the connect limit is replaced by a
        // full receive limit.
        limit.start(call.receiveTimeout);
    };
    QObject::connect(reply.get(), &QNetworkReply::encrypted, &limit, reached);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &limit, reached);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &limit, [reached, reply] {
        // Only a valid status proves that a server answered, whatever other metadata has changed.
        if (reply && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) reached();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &limit,
                     [&sent, &limit, &tooLarge, &call, reply](qint64 received, qint64) {
                         // Each piece of progress grants a fresh limit: with 10,000 ms, an answer
                         // that moves every 9,000 ms does not time out. Before the connection
                         // stands, the connect limit is left alone.
                         if (sent) limit.start(call.receiveTimeout);
                         // With the default of 33,554,432 bytes, a body of exactly that size
                         // passes and one more byte ends the call.
                         if (received > call.maxBodyBytes && reply) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    limit.start(call.connectTimeout);

    QNetworkReply* waited = reply.get();
    if (!waited->isFinished()) co_await waited;
    limit.stop();
    if (!reply) throw MarlowenHttpError(MarlowenHttpErrorKind::cancel, QStringLiteral("the client went away"));
    // The deletion waits for the event loop, and nothing below awaits, so the reply stays readable
    // to the end and is also freed when an error is thrown.
    reply->deleteLater();

    // The timeouts and the size limit come before the status: a reply aborted halfway can already
    // have a status, and its partial body would pass for a whole answer.
    if (timedOut == MarlowenHttpErrorKind::connectionTimeout)
        throw MarlowenHttpError(*timedOut, QStringLiteral("no connection within %1 ms").arg(call.connectTimeout.count()));
    if (timedOut)
        throw MarlowenHttpError(*timedOut, QStringLiteral("no answer within %1 ms").arg(call.receiveTimeout.count()));
    if (tooLarge)
        throw MarlowenHttpError(MarlowenHttpErrorKind::unknown,
                                QStringLiteral("the answer is larger than %1 bytes").arg(call.maxBodyBytes));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status takes precedence over Qt's error code, which also marks a 404 as an error. With the
    // default limit of 500, a 404 is returned to the caller and a 500 throws.
    if (status.isValid()) {
        MarlowenHttpReply answer{status.toInt(), reply->readAll(), reply->rawHeaderPairs()};
        if (answer.statusCode >= call.firstFailingStatus)
            throw MarlowenHttpError(MarlowenHttpErrorKind::badResponse,
                                    QStringLiteral("the server answered with status %1").arg(answer.statusCode),
                                    answer.statusCode);
        co_return answer;
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QString text = withoutUrlSecrets(reply->errorString(), url);
    if (error == QNetworkReply::SslHandshakeFailedError) throw MarlowenHttpError(MarlowenHttpErrorKind::badCertificate, text);
    if (error == QNetworkReply::OperationCanceledError) throw MarlowenHttpError(MarlowenHttpErrorKind::cancel, text);
    // A connection lost after the request went out may have carried it out.
    if (isConnectionFailure(error) && !sent) throw MarlowenHttpError(MarlowenHttpErrorKind::connectionError, text);
    if (error == QNetworkReply::NoError)
        throw MarlowenHttpError(MarlowenHttpErrorKind::unknown, QStringLiteral("the reply has no status"));
    // A connection lost after `sent` also ends here: RemoteHostClosedError gives `connectionError`
    // before that point and `unknown` after it, so `neverReachedServer` stays false.
    throw MarlowenHttpError(MarlowenHttpErrorKind::unknown, text);
}

}  // namespace vantrel
