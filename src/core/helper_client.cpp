/*
 * Talks HTTP to the helper service, one request per method, all through call(). A network error,
 * an HTTP error status or the time limit leaves the Answer at status 0 with an empty body. The
 * callers then reduce it to a bool: status 200 plus the body they expect, which is the digest for
 * the ping and nothing for start and stop.
 */
#include "core/helper_client.h"

#include <QCoroNetworkReply>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "common/json.h"
#include "common/timings.h"

namespace vantrel {

HelperClient::HelperClient(quint16 port, QString expectedCoreDigest)
    : m_port(port), m_expectedCoreDigest(std::move(expectedCoreDigest)) {
    // A loopback service: never through a proxy, least of all our own.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

QCoro::Task<HelperClient::Answer> HelperClient::call(QByteArray verb, QString path, QByteArray body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QPointer<QNetworkReply> reply = m_network.sendCustomRequest(request, verb, body);
    // The limit holds for the whole call, not only between bytes.
    QTimer::singleShot(timings().helperCallTimeout, reply.get(), [reply] {
        // abort() makes the reply finish with an error, which is what wakes the co_await below.
        if (reply) reply->abort();
    });
    QNetworkReply* waited = reply.get();
    co_await waited;
    Answer answer;
    if (reply && reply->error() == QNetworkReply::NoError) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
    }
    // Deferred because this coroutine may be running inside the reply's own finished signal.
    if (reply) reply->deleteLater();
    co_return answer;
}

QCoro::Task<bool> HelperClient::pingHelper() {
    // With no digest to compare, an empty 200 answer would otherwise count as a match.
    if (m_expectedCoreDigest.isEmpty()) co_return false;
    const Answer answer = co_await call(QByteArrayLiteral("GET"), QStringLiteral("/ping"), {});
    co_return answer.status == 200 && QString::fromUtf8(answer.body) == m_expectedCoreDigest;
}

QCoro::Task<bool> HelperClient::startCoreByHelper(QString corePath, QString arg) {
    Json payload = Json::object();
    payload["path"] = toStd(corePath);
    payload["arg"] = toStd(arg);
    const QByteArray body = dumpJson(payload).toUtf8();
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/start"), body);
    co_return answer.status == 200 && answer.body.isEmpty();
}

QCoro::Task<bool> HelperClient::stopCoreByHelper() {
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/stop"), {});
    co_return answer.status == 200 && answer.body.isEmpty();
}

}  // namespace vantrel
