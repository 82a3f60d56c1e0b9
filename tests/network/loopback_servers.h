#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpServer>

// Servers on 127.0.0.1 that the network tests talk to.

namespace vantrel::test {

using namespace std::chrono_literals;

// An HTTP/1.1 server whose paths answer as each test scripts them: a status,
// headers and a body, after a delay, byte by byte, or never. With TLS material it speaks
// HTTPS only.
class ScriptedHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};
        // The body one byte at a time, this far apart, after the head (no delay).
        std::optional<std::chrono::milliseconds> trickle;
        bool never = false;  // accept the request, answer nothing
        bool chunked = false;  // the body in one chunk, its size not announced
        // Instead of `body`: these chunks, `chunkGap` apart; with `holdOpen`
        // the answer never ends after the last one.
        QList<QByteArray> chunks;
        std::chrono::milliseconds chunkGap{80};
        bool holdOpen = false;
    };
    struct Seen {
        QByteArray method;
        QByteArray target;
        std::map<QByteArray, QByteArray> headers;  // names lower-cased
    };

    explicit ScriptedHttpServer(std::optional<QSslConfiguration> tls = std::nullopt);

    // `path`, or a method, a space and the path: that method's answer there.
    void on(const QString& path, Reply reply) { m_replies[path] = std::move(reply); }
    // A URL of this server; `host` may be "localhost" to leave the loopback literal.
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;
    QString base(const QString& host = QStringLiteral("127.0.0.1")) const { return url(QString(), host); }

    const QList<Seen>& requests() const { return m_requests; }
    int count(const QString& path) const;
    // Connections that closed before their answer was sent.
    int abandoned() const { return m_abandoned; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    std::optional<QSslConfiguration> m_tls;
    std::map<QString, Reply> m_replies;
    QList<Seen> m_requests;
    int m_abandoned = 0;
};

// An HTTP proxy on 127.0.0.1 that forwards plain requests and CONNECT
// tunnels, and records what it was asked for ("GET http://…" or
// "CONNECT host:port").
class RecordingProxy : public QTcpServer {
    Q_OBJECT
public:
    RecordingProxy();
    QStringList targets;

protected:
    void incomingConnection(qintptr handle) override;
};

// The test CA's certificate and the server's TLS setup.
QSslConfiguration testServerTls();

// Trusts the test CA in this process while it lives (the stand-in for a
// certificate authority in the system's store).
class TrustTestCa {
public:
    TrustTestCa();
    ~TrustTestCa();

private:
    QSslConfiguration m_saved;
};

}  // namespace vantrel::test
