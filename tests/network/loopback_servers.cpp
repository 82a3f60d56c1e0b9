#include "loopback_servers.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace vantrel::test {

namespace {

QByteArray readFixture(const char* name) {
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/network/") + QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 403: return "Forbidden";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Everything up to the blank line after the headers, once it is all there.
std::optional<QByteArray> takeHead(QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    QByteArray head = buffer.left(end + 4);
    buffer.remove(0, end + 4);
    return head;
}

// The answer's head at once, then its body one byte at a time, `gap` apart.
void trickleReply(QPointer<QTcpSocket> target, const ScriptedHttpServer::Reply& reply, std::chrono::milliseconds gap) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    target->write(head + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n");
    auto* drip = new QTimer(target);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(drip, &QTimer::timeout, target, [target, drip, sent, body = reply.body] {
        if (*sent == body.size()) {
            drip->stop();
            target->disconnectFromHost();
            return;
        }
        target->write(body.mid((*sent)++, 1));
    });
    drip->start(gap);
}

// The head at once, then each chunk of the body `gap` apart.
void streamReply(QPointer<QTcpSocket> target, const ScriptedHttpServer::Reply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    target->write(head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    auto* pump = new QTimer(target);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(pump, &QTimer::timeout, target, [target, pump, sent, reply] {
        if (*sent == reply.chunks.size()) {
            pump->stop();
            if (reply.holdOpen) return;
            target->write("0\r\n\r\n");
            target->disconnectFromHost();
            return;
        }
        const QByteArray& chunk = reply.chunks[(*sent)++];
        target->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    });
    pump->start(reply.chunkGap);
}

}  // namespace

QSslConfiguration testServerTls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(readFixture("server.pem")));
    tls.setPrivateKey(QSslKey(readFixture("server.key"), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

TrustTestCa::TrustTestCa() : m_saved(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = m_saved;
    trusting.addCaCertificate(QSslCertificate(readFixture("test-ca.pem")));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustTestCa::~TrustTestCa() { QSslConfiguration::setDefaultConfiguration(m_saved); }

ScriptedHttpServer::ScriptedHttpServer(std::optional<QSslConfiguration> tls) : m_tls(std::move(tls)) {
    listen(QHostAddress::LocalHost, 0);
}

QString ScriptedHttpServer::url(const QString& path, const QString& host) const {
    return QStringLiteral("%1://%2:%3%4").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host).arg(serverPort()).arg(path);
}

int ScriptedHttpServer::count(const QString& path) const {
    int n = 0;
    for (const Seen& seen : m_requests)
        if (QUrl(QString::fromUtf8(seen.target)).path() == path) ++n;
    return n;
}

void ScriptedHttpServer::incomingConnection(qintptr handle) {
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* tlsSocket = new QSslSocket(this);
        tlsSocket->setSocketDescriptor(handle);
        tlsSocket->setSslConfiguration(*m_tls);
        tlsSocket->startServerEncryption();
        socket = tlsSocket;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
    }
    auto buffer = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket, answered, buffer] {
        if (!*answered && !buffer->isEmpty()) ++m_abandoned;
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
        buffer->append(socket->readAll());
        if (*answered || !buffer->contains("\r\n\r\n")) return;
        const auto head = takeHead(*buffer);
        const QList<QByteArray> lines = head->split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Seen seen{first.value(0), first.value(1), {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) seen.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        m_requests.append(seen);
        buffer->append("x");  // marks the request as taken: a close now abandons it
        const QString path = QUrl(QString::fromUtf8(seen.target)).path();
        auto it = m_replies.find(QString::fromUtf8(seen.method) + QLatin1Char(' ') + path);
        if (it == m_replies.end()) it = m_replies.find(path);
        const Reply reply = it == m_replies.end() ? Reply{404, "no such path"} : it->second;
        if (reply.never) return;
        QPointer<QTcpSocket> target(socket);
        if (!reply.chunks.isEmpty()) {
            *answered = true;
            streamReply(target, reply);
            return;
        }
        if (reply.trickle) {
            *answered = true;
            trickleReply(target, reply, *reply.trickle);
            return;
        }
        QTimer::singleShot(reply.delay, socket, [target, reply, answered] {
            if (!target) return;
            *answered = true;
            QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
            for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
            if (reply.chunked)
                response += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                            (reply.body.isEmpty() ? QByteArray() : QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n") +
                            "0\r\n\r\n";
            else
                response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
            target->write(response);
            target->disconnectFromHost();
        });
    });
}

RecordingProxy::RecordingProxy() { listen(QHostAddress::LocalHost, 0); }

void RecordingProxy::incomingConnection(qintptr handle) {
    auto* client = new QTcpSocket(this);
    client->setSocketDescriptor(handle);
    auto buffer = std::make_shared<QByteArray>();
    auto upstream = std::make_shared<QPointer<QTcpSocket>>();
    connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
        if (*upstream) (*upstream)->disconnectFromHost();
        client->deleteLater();
    });
    connect(client, &QTcpSocket::readyRead, client, [this, client, buffer, upstream] {
        if (*upstream) {
            (*upstream)->write(client->readAll());
            return;
        }
        buffer->append(client->readAll());
        const auto head = takeHead(*buffer);
        if (!head) return;
        const QList<QByteArray> first = head->left(head->indexOf("\r\n")).split(' ');
        const QByteArray method = first.value(0);
        const QByteArray target = first.value(1);
        targets << QString::fromUtf8(method + ' ' + target);
        auto* server = new QTcpSocket(client);
        *upstream = server;
        QByteArray toSend;
        QString host;
        quint16 port = 0;
        const bool tunnel = method == "CONNECT";
        if (tunnel) {
            host = QString::fromUtf8(target.left(target.lastIndexOf(':')));
            port = quint16(target.mid(target.lastIndexOf(':') + 1).toUInt());
        } else {
            const QUrl url(QString::fromUtf8(target));
            host = url.host();
            port = quint16(url.port(80));
            QByteArray rest = head->mid(head->indexOf("\r\n"));
            toSend = method + ' ' + url.path(QUrl::FullyEncoded).toUtf8() +
                     (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray()) + ' ' + first.value(2) + rest;
        }
        toSend += *buffer;
        buffer->clear();
        auto reached = std::make_shared<bool>(false);
        connect(server, &QTcpSocket::connected, client, [client, server, tunnel, toSend, reached] {
            *reached = true;
            if (tunnel) client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!toSend.isEmpty()) server->write(toSend);
        });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(server, &QTcpSocket::errorOccurred, client, [client, reached](QAbstractSocket::SocketError) {
            if (*reached) return;
            client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
        });
        server->connectToHost(host == u"localhost" ? QStringLiteral("127.0.0.1") : host, port);
    });
}

}  // namespace vantrel::test
