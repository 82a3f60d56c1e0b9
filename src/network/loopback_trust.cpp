/*
 * Decides by a real TLS handshake whether a loopback https server can be trusted through extra
 * authorities. The socket's signals and a timer all feed one promise, the first of them settles
 * it, and the coroutine waits for that answer. No HTTP request is sent.
 */
#include "network/loopback_trust.h"

#include <memory>

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace vantrel {

bool isLoopbackUrl(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    // A host that is not an IP literal gives a null address and so false; names are not resolved.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QCoro::Task<bool> loopbackServerTrusted(QUrl url, QList<QSslCertificate> authorities, std::chrono::milliseconds timeout) {
    if (authorities.isEmpty() || url.scheme() != u"https" || !isLoopbackUrl(url)) co_return false;
    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Added to a copy of the default configuration, so the authorities count for this socket
    // alone.
    tls.addCaCertificates(authorities);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(tls);
    // The first of: encrypted (trusted), a certificate or connection error,
    // or the time limit (untrusted).
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> outcome = promise->future();
    promise->start();
    const auto settle = [promise](bool trusted) {
        if (promise->future().isFinished()) return;
        promise->addResult(trusted);
        promise->finish();
    };
    QObject::connect(&socket, &QSslSocket::encrypted, &socket, [settle] { settle(true); });
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [settle] { settle(false); });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [settle] { settle(false); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &socket, [settle] { settle(false); });
    limit.start(timeout);
    // Connects only after the handlers and the timer are set, so no early signal is missed. A URL
    // without a port means 443.
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    const bool trusted = co_await outcome;
    socket.abort();
    co_return trusted;
}

}  // namespace vantrel
