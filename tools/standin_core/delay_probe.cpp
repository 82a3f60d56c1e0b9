/*
 * Measures a delay as a small state machine on one socket. After connecting, a probe finishes at
 * once, sends its request, or first goes through a tunnel handshake and then does one of the two.
 * Timeout, socket error, close and answer all end in finish, which lets only the first of them
 * count. The clock starts in the constructor, so name lookup, connection and handshake are all
 * part of the result.
 */
#include "delay_probe.h"

#include <algorithm>

namespace standin {
namespace {

// A status line longer than this is no answer.
constexpr qsizetype kMaxStatusLine = 8192;

}  // namespace

void DelayProbe::run(const Way& way, const QUrl& url, int timeoutMs, QObject* parent, std::function<void(int)> done) {
    // Nobody keeps the pointer: finish deletes the object, or the parent does if it goes first.
    new DelayProbe(way, url, timeoutMs, parent, std::move(done));
}

DelayProbe::DelayProbe(const Way& way, const QUrl& url, int timeoutMs, QObject* parent, std::function<void(int)> done)
    : QObject(parent), m_way(way), m_url(url), m_done(std::move(done)) {
    m_clock.start();
    const QString scheme = url.scheme().toLower();
    m_https = scheme == u"https";
    const bool usable = (scheme == u"http" || m_https) && !url.host().isEmpty();
    // connectOnly never uses the URL, so a bad one does not fail it.
    if (!usable && way.kind != Way::Kind::connectOnly) {
        // Answered on the next turn, as every other probe is.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    connect(&m_socket, &QTcpSocket::connected, this, &DelayProbe::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &DelayProbe::onData);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        onData();  // an answer that came with the close
        // Does nothing if onData has just finished the probe.
        finish(false);
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(false); });
    m_timer.start(timeoutMs);
    if (way.kind == Way::Kind::direct) m_socket.connectToHost(url.host(), quint16(url.port(m_https ? 443 : 80)));
    else m_socket.connectToHost(way.server, way.port);
}

void DelayProbe::onConnected() {
    switch (m_way.kind) {
    case Way::Kind::connectOnly: return finish(true);
    case Way::Kind::direct:
        // No TLS here: reaching an https host is as far as the stand-in goes.
        if (m_https) return finish(true);
        return sendRequest();
    case Way::Kind::http:
    case Way::Kind::socks5:
        // Through a tunnel, as the mixed port sends its traffic through these nodes.
        m_handshake.emplace(m_way.kind == Way::Kind::http ? TunnelHandshake::Kind::http : TunnelHandshake::Kind::socks5,
                            m_url.host(), quint16(m_url.port(m_https ? 443 : 80)));
        break;
    }
    m_socket.write(m_handshake->opening());
}

void DelayProbe::onData() {
    if (m_finished) return;
    QByteArray bytes = m_socket.readAll();
    if (m_handshake) {
        const TunnelHandshake::Step step = m_handshake->feed(bytes);
        if (!step.error.isEmpty()) return finish(false);
        if (!step.send.isEmpty()) m_socket.write(step.send);
        if (!step.done) return;
        // Clearing the handshake sends later reads straight to the status line check.
        m_handshake.reset();
        if (m_https) return finish(true);
        sendRequest();
        // Only bytes beyond the handshake may reach the buffer, or the proxy's own reply would be
        // taken for the start of the answer.
        bytes = step.leftover;
    }
    if (!m_awaitingAnswer) return;
    m_buffer += bytes;
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0) {
        // Applies only while no line end has come, which bounds the buffer against a peer that
        // never sends one.
        if (m_buffer.size() > kMaxStatusLine) finish(false);
        return;
    }
    // Any HTTP answer counts: the node carried the request there and back.
    const QList<QByteArray> status = m_buffer.left(end).split(' ');
    // "HTTP/1.1 204 No Content" passes, and so does a 404 or 502; "HTTP/2 200" or a two-digit code
    // fails.
    finish(status.size() >= 2 && status[0].startsWith("HTTP/1.") && status[1].size() == 3);
}

void DelayProbe::sendRequest() {
    QByteArray target = m_url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (m_url.hasQuery()) target += '?' + m_url.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray host = m_url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8();
    m_socket.write("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    m_awaitingAnswer = true;
}

void DelayProbe::finish(bool ok) {
    if (m_finished) return;
    // Set before abort and the callback: abort can emit disconnected, which comes back here
    // through onData and finish.
    m_finished = true;
    m_timer.stop();
    // At least 1, so a success within the first millisecond is not reported as 0.
    const int value = ok ? int(std::max<qint64>(1, m_clock.elapsed())) : -1;
    m_socket.abort();
    m_done(value);
    // Deferred because this often runs inside a signal of m_socket, a member that must outlive the
    // emission.
    deleteLater();
}

}  // namespace standin
