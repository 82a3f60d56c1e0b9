#include "mixed_port.h"
#include "text_helpers.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

namespace standin {
namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr int kDialTimeoutMs = 10000;


// "host:port" or "[v6]:port"; port 0 when it does not parse.
std::pair<QString, quint16> splitHostPort(const QString& authority, quint16 defaultPort) {
    QString host = authority;
    QString port;
    if (authority.startsWith(QLatin1Char('['))) {
        const int close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) return {QString(), 0};
        host = authority.mid(1, close - 1);
        if (authority.mid(close + 1).startsWith(QLatin1Char(':'))) port = authority.mid(close + 2);
    } else if (const int colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = authority.left(colon);
        port = authority.mid(colon + 1);
    }
    if (port.isEmpty()) return {host, defaultPort};
    bool ok = false;
    const uint value = port.toUInt(&ok);
    return {host, ok && value > 0 && value < 65536 ? quint16(value) : quint16(0)};
}

QByteArray headerName(const QByteArray& line) { return line.left(line.indexOf(':')).trimmed().toLower(); }

// A head with its hop-by-hop headers replaced by "Connection: close", so one
// proxied request maps to one upstream connection.
QByteArray closingHead(const QByteArray& firstLine, const QList<QByteArray>& headers) {
    static const QList<QByteArray> dropped{"connection", "keep-alive", "proxy-connection", "proxy-authorization"};
    QByteArray head = firstLine + "\r\n";
    for (const QByteArray& line : headers)
        if (!dropped.contains(headerName(line))) head += line + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

bool isCheckUrl(const QStringList& checkUrls, const QUrl& url) {
    auto path = [](const QUrl& u) { return u.path().isEmpty() ? QStringLiteral("/") : u.path(); };
    for (const QString& text : checkUrls) {
        const QUrl check(text);
        if (check.host().compare(url.host(), Qt::CaseInsensitive) == 0 && check.port(80) == url.port(80) &&
            path(check) == path(url))
            return true;
    }
    return false;
}

// A reply to a SOCKS5 request, with a zero bound address.
QByteArray socksReply(quint8 code) {
    return QByteArray("\x05", 1) + char(code) + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

}  // namespace

// ---- Relay --------------------------------------------------------------------------

Relay::Relay(QTcpSocket* client, MixedPort* owner)
    : QObject(owner), m_owner(owner), m_client(client), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_start(QDateTime::currentDateTimeUtc()), m_sourceIp(client->peerAddress().toString()),
      m_sourcePort(client->peerPort()) {
    m_client->setParent(this);
    m_dialTimer.setSingleShot(true);
    connect(&m_dialTimer, &QTimer::timeout, this, [this] { failDial(QStringLiteral("dial timed out")); });
    connect(m_client, &QTcpSocket::readyRead, this, &Relay::onClientData);
    connect(m_client, &QTcpSocket::disconnected, this, &Relay::onSocketClosed);
}

void Relay::close() {
    if (m_phase == Phase::closed) return;
    m_phase = Phase::closed;
    m_dialTimer.stop();
    m_client->abort();
    if (m_upstream) m_upstream->abort();
    m_owner->finished(this);
    deleteLater();
}

void Relay::answerAndClose(const QByteArray& answer) {
    if (m_phase == Phase::closed) return;
    m_phase = Phase::closed;
    m_dialTimer.stop();
    if (m_upstream) m_upstream->abort();
    m_owner->finished(this);
    if (m_client->state() == QAbstractSocket::ConnectedState) m_client->write(answer);
    connect(m_client, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_client->disconnectFromHost();
    if (m_client->state() == QAbstractSocket::UnconnectedState) deleteLater();
}

void Relay::onSocketClosed() {
    if (m_phase == Phase::closed) return;
    if (m_phase != Phase::relaying) {
        close();
        return;
    }
    // Read what is left, pass the close on, and finish once both sides are gone.
    onClientData();
    onUpstreamData();
    if (m_upstream->state() == QAbstractSocket::UnconnectedState && m_rewriteResponse && m_client->isOpen()) {
        m_client->write(std::exchange(m_upstreamBuffer, {}));  // a response that never finished its head
        m_rewriteResponse = false;
    }
    if (m_client->state() == QAbstractSocket::UnconnectedState && m_upstream->state() != QAbstractSocket::UnconnectedState)
        m_upstream->disconnectFromHost();
    if (m_upstream->state() == QAbstractSocket::UnconnectedState && m_client->state() != QAbstractSocket::UnconnectedState)
        m_client->disconnectFromHost();
    if (m_client->state() == QAbstractSocket::UnconnectedState && m_upstream->state() == QAbstractSocket::UnconnectedState)
        close();
}

void Relay::onClientData() {
    if (m_phase == Phase::closed) return;
    const QByteArray bytes = m_client->readAll();
    if (m_phase == Phase::relaying) {
        forwardToUpstream(bytes);
        return;
    }
    m_clientBuffer += bytes;
    if (m_phase == Phase::greeting) {
        if (m_clientBuffer.isEmpty()) return;
        if (m_clientBuffer.at(0) == 0x05) {
            m_socks = true;
            handleSocksGreeting();
            return;
        }
        const qsizetype end = m_clientBuffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_clientBuffer.size() > kMaxHead) close();
            return;
        }
        const QByteArray head = m_clientBuffer.left(end);
        const QByteArray rest = m_clientBuffer.mid(end + 4);
        m_clientBuffer.clear();
        handleHttpHead(head, rest);
    } else if (m_phase == Phase::socksRequest) {
        handleSocksRequest();
    }
    // While dialing, the client's bytes wait in m_clientBuffer.
}

void Relay::handleHttpHead(const QByteArray& head, const QByteArray& rest) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) line = line.trimmed();
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    auto refuse = [this](const QByteArray& status) {
        answerAndClose("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
    if (requestLine.size() != 3) return refuse("400 Bad Request");
    const QByteArray method = requestLine[0];
    const QString target = QString::fromLatin1(requestLine[1]);

    if (method == "CONNECT") {
        const auto [host, port] = splitHostPort(target, 0);
        if (host.isEmpty() || port == 0) return refuse("400 Bad Request");
        m_clientBuffer = rest;
        dial(host, port);
        return;
    }

    const QUrl url(target);
    if (url.scheme().toLower() != u"http" || url.host().isEmpty()) return refuse("400 Bad Request");
    if (isCheckUrl(m_owner->checkUrls, url)) {
        answerAndClose("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        return;
    }
    // The origin-form target: the absolute URL without scheme and authority.
    const int afterScheme = target.indexOf(QStringLiteral("//")) + 2;
    const int pathStart = target.indexOf(QRegularExpression(QStringLiteral("[/?]")), afterScheme);
    QString path = pathStart < 0 ? QStringLiteral("/") : target.mid(pathStart);
    if (path.startsWith(QLatin1Char('?'))) path.prepend(QLatin1Char('/'));
    lines.removeIf([](const QByteArray& line) { return line.isEmpty(); });
    m_pendingRequest = closingHead(method + ' ' + path.toLatin1() + ' ' + requestLine[2], lines) + rest;
    m_rewriteResponse = true;
    dial(url.host(), quint16(url.port(80)));
}

void Relay::handleSocksGreeting() {
    if (m_clientBuffer.size() < 2) return;
    const int methods = quint8(m_clientBuffer.at(1));
    if (m_clientBuffer.size() < 2 + methods) return;
    const bool noAuth = m_clientBuffer.mid(2, methods).contains('\x00');
    m_clientBuffer.remove(0, 2 + methods);
    if (!noAuth) {
        answerAndClose(QByteArray("\x05\xff", 2));
        return;
    }
    m_client->write(QByteArray("\x05\x00", 2));
    m_phase = Phase::socksRequest;
    if (!m_clientBuffer.isEmpty()) handleSocksRequest();
}

void Relay::handleSocksRequest() {
    const QByteArray& b = m_clientBuffer;
    if (b.size() < 5) return;
    const quint8 command = quint8(b.at(1));
    const quint8 addressType = quint8(b.at(3));
    qsizetype addressLength = 0;
    if (addressType == 1) addressLength = 4;
    else if (addressType == 4) addressLength = 16;
    else if (addressType == 3) addressLength = 1 + quint8(b.at(4));
    else {
        answerAndClose(socksReply(0x08));  // address type not supported
        return;
    }
    if (b.size() < 4 + addressLength + 2) return;
    if (command != 1) {
        answerAndClose(socksReply(0x07));  // only CONNECT
        return;
    }
    QString host;
    if (addressType == 1) host = QHostAddress(qFromBigEndian<quint32>(b.constData() + 4)).toString();
    else if (addressType == 4) host = QHostAddress(reinterpret_cast<const quint8*>(b.constData() + 4)).toString();
    else host = QString::fromUtf8(b.mid(5, addressLength - 1));
    const quint16 port = qFromBigEndian<quint16>(b.constData() + 4 + addressLength);
    m_clientBuffer.remove(0, 4 + addressLength + 2);
    dial(host, port);
}

void Relay::dial(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
    m_phase = Phase::dialing;
    m_route = m_owner->router ? m_owner->router() : RouteChoice{};
    if (m_route.kind == RouteChoice::Kind::reject) {
        failDial(QStringLiteral("rejected by %1").arg(m_route.chains.join(QStringLiteral(" <- "))));
        return;
    }
    m_upstream = new QTcpSocket(this);
    connect(m_upstream, &QTcpSocket::connected, this, &Relay::onUpstreamConnected);
    connect(m_upstream, &QTcpSocket::readyRead, this, &Relay::onUpstreamData);
    connect(m_upstream, &QTcpSocket::disconnected, this, &Relay::onSocketClosed);
    connect(m_upstream, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_phase == Phase::dialing || m_phase == Phase::upstreamHandshake) failDial(m_upstream->errorString());
    });
    m_dialTimer.start(kDialTimeoutMs);
    if (m_route.kind == RouteChoice::Kind::direct) m_upstream->connectToHost(host, port);
    else m_upstream->connectToHost(m_route.server, m_route.port);
}

void Relay::onUpstreamConnected() {
    if (m_route.kind == RouteChoice::Kind::direct) {
        tunnelReady({});
        return;
    }
    m_phase = Phase::upstreamHandshake;
    m_handshake.emplace(m_route.kind == RouteChoice::Kind::http ? TunnelHandshake::Kind::http : TunnelHandshake::Kind::socks5,
                        m_host, m_port);
    m_upstream->write(m_handshake->opening());
}

void Relay::onUpstreamData() {
    if (!m_upstream || m_phase == Phase::closed) return;
    const QByteArray bytes = m_upstream->readAll();
    if (m_phase == Phase::relaying) {
        forwardToClient(bytes);
        return;
    }
    if (m_phase != Phase::upstreamHandshake) return;
    const TunnelHandshake::Step step = m_handshake->feed(bytes);
    if (!step.error.isEmpty()) {
        failDial(step.error);
        return;
    }
    if (!step.send.isEmpty()) m_upstream->write(step.send);
    if (step.done) tunnelReady(step.leftover);
}

void Relay::tunnelReady(const QByteArray& leftover) {
    m_dialTimer.stop();
    m_phase = Phase::relaying;
    if (m_socks) m_client->write(socksReply(0x00));
    else if (!m_rewriteResponse) m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
    m_tracked = true;
    m_owner->tracked(this);
    if (!m_pendingRequest.isEmpty()) forwardToUpstream(std::exchange(m_pendingRequest, {}));
    if (!m_clientBuffer.isEmpty()) forwardToUpstream(std::exchange(m_clientBuffer, {}));
    if (!leftover.isEmpty()) forwardToClient(leftover);
    // Bytes may have arrived while the tunnel was being set up.
    onClientData();
    onUpstreamData();
}

void Relay::failDial(const QString& reason) {
    if (m_phase == Phase::closed) return;
    if (m_owner->onLog)
        m_owner->onLog(QStringLiteral("warning"),
                       QStringLiteral("[TCP] dial %1:%2 failed: %3").arg(m_host).arg(m_port).arg(reason));
    if (m_socks) answerAndClose(socksReply(m_route.kind == RouteChoice::Kind::reject ? 0x02 : 0x05));
    else answerAndClose("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

void Relay::forwardToUpstream(const QByteArray& bytes) {
    if (bytes.isEmpty() || !m_upstream->isOpen()) return;
    m_upstream->write(bytes);
    m_upload += bytes.size();
    m_owner->count(bytes.size(), 0, m_route.kind != RouteChoice::Kind::direct);
}

void Relay::forwardToClient(const QByteArray& bytes) {
    if (bytes.isEmpty() || !m_client->isOpen()) return;
    QByteArray out = bytes;
    if (m_rewriteResponse) {
        // Hold the response head until it is whole, then make it close the connection.
        m_upstreamBuffer += bytes;
        const qsizetype end = m_upstreamBuffer.indexOf("\r\n\r\n");
        if (end < 0 && m_upstreamBuffer.size() <= kMaxHead) return;
        m_rewriteResponse = false;
        out = std::exchange(m_upstreamBuffer, {});
        if (end >= 0) {
            QList<QByteArray> lines = out.left(end).split('\n');
            for (QByteArray& line : lines) line = line.trimmed();
            const QByteArray status = lines.takeFirst();
            out = closingHead(status, lines) + out.mid(end + 4);
        }
    }
    m_client->write(out);
    m_download += bytes.size();
    m_owner->count(0, bytes.size(), m_route.kind != RouteChoice::Kind::direct);
}

Json Relay::trackerJson() const {
    Json metadata{{"network", "tcp"}};
    const QHostAddress address(m_host);
    metadata["host"] = address.isNull() ? str(m_host) : "";
    metadata["destinationIP"] = address.isNull() ? "" : str(m_host);
    metadata["destinationPort"] = std::to_string(m_port);
    metadata["sourceIP"] = str(m_sourceIp);
    metadata["sourcePort"] = std::to_string(m_sourcePort);
    Json chains = Json::array();
    for (const QString& name : m_route.chains) chains.push_back(str(name));
    return Json{{"id", str(m_id)},
                {"upload", m_upload},
                {"download", m_download},
                {"start", str(m_start.toString(Qt::ISODateWithMs))},
                {"metadata", metadata},
                {"chains", chains},
                {"rule", "Match"},
                {"rulePayload", ""}};
}

// ---- MixedPort ----------------------------------------------------------------------

MixedPort::MixedPort(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) m_relays.append(new Relay(socket, this));
    });
    m_sampler.setInterval(100);
    connect(&m_sampler, &QTimer::timeout, this, &MixedPort::sample);
    m_sampler.start();
    sample();
}

QString MixedPort::start(quint16 port, bool allowLan) {
    stop();
    if (!m_server.listen(allowLan ? QHostAddress::Any : QHostAddress::LocalHost, port))
        return QStringLiteral("listen tcp %1:%2: %3")
            .arg(allowLan ? QStringLiteral("0.0.0.0") : QStringLiteral("127.0.0.1"))
            .arg(port)
            .arg(m_server.errorString());
    m_port = m_server.serverPort();
    m_allowLan = allowLan;
    return {};
}

void MixedPort::stop() {
    m_server.close();
    closeAll();
}

void MixedPort::count(qint64 up, qint64 down, bool proxied) {
    m_all.up += up;
    m_all.down += down;
    if (proxied) {
        m_proxied.up += up;
        m_proxied.down += down;
    }
}

void MixedPort::sample() {
    m_samples.append({m_all, m_proxied});
    while (m_samples.size() > 11) m_samples.removeFirst();
}

TrafficCounters MixedPort::rate(bool onlyProxied) const {
    const TrafficCounters now = total(onlyProxied);
    const TrafficCounters then = onlyProxied ? m_samples.first().second : m_samples.first().first;
    return {now.up - then.up, now.down - then.down};
}

void MixedPort::resetTraffic() {
    m_all = {};
    m_proxied = {};
    m_samples.clear();
    sample();
}

Json MixedPort::connectionsJson() const {
    Json list = Json::array();
    for (const auto& relay : m_relays)
        if (relay && relay->m_tracked && relay->m_phase != Relay::Phase::closed) list.push_back(relay->trackerJson());
    return list;
}

void MixedPort::closeAll() {
    const auto relays = m_relays;
    for (const auto& relay : relays)
        if (relay) relay->close();
}

bool MixedPort::closeOne(const QString& id) {
    for (const auto& relay : m_relays)
        if (relay && relay->m_tracked && relay->id() == id) {
            relay->close();
            return true;
        }
    return false;
}

void MixedPort::tracked(Relay* relay) {
    if (onLog) {
        const QStringList& chains = relay->m_route.chains;
        const QString using_ = chains.size() > 1 ? QStringLiteral("%1[%2]").arg(chains.last(), chains.first()) : chains.value(0);
        onLog(QStringLiteral("info"), QStringLiteral("[TCP] %1:%2 --> %3:%4 match Match using %5")
                                          .arg(relay->m_sourceIp)
                                          .arg(relay->m_sourcePort)
                                          .arg(relay->m_host)
                                          .arg(relay->m_port)
                                          .arg(using_));
    }
    if (onConnection) onConnection(relay->trackerJson());
}

void MixedPort::finished(Relay* relay) { m_relays.removeAll(QPointer<Relay>(relay)); }

}  // namespace standin
