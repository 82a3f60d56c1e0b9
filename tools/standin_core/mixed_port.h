#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "tunnel_handshake.h"

// The mixed port: an HTTP proxy (absolute-form requests and CONNECT) and a
// SOCKS5 proxy on one port, connecting directly or through an upstream HTTP
// or SOCKS5 node, counting the bytes and tracking the connections.

namespace standin {

using Json = nlohmann::ordered_json;

// Where one connection goes, as decided when it is opened.
struct RouteChoice {
    enum class Kind { direct, http, socks5, reject };
    Kind kind = Kind::direct;
    QString server;  // the upstream node, for http and socks5
    quint16 port = 0;
    QStringList chains{QStringLiteral("DIRECT")};
};

struct TrafficCounters {
    qint64 up = 0;
    qint64 down = 0;
};

class MixedPort;

// One client connection, from its first byte to its close.
class Relay : public QObject {
public:
    Relay(QTcpSocket* client, MixedPort* owner);

    QString id() const { return m_id; }
    Json trackerJson() const;
    void close();

private:
    friend class MixedPort;
    enum class Phase { greeting, socksRequest, dialing, upstreamHandshake, relaying, closed };

    void onClientData();
    void handleHttpHead(const QByteArray& head, const QByteArray& rest);
    void handleSocksGreeting();
    void handleSocksRequest();
    void dial(const QString& host, quint16 port);
    void onUpstreamConnected();
    void onUpstreamData();
    void tunnelReady(const QByteArray& leftover);
    void failDial(const QString& reason);
    void forwardToClient(const QByteArray& bytes);
    void forwardToUpstream(const QByteArray& bytes);
    void onSocketClosed();
    // Sends a last answer, then closes once it is written.
    void answerAndClose(const QByteArray& answer);

    MixedPort* m_owner;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream = nullptr;
    QTimer m_dialTimer;
    Phase m_phase = Phase::greeting;
    bool m_socks = false;
    bool m_tracked = false;
    QByteArray m_clientBuffer;
    QByteArray m_upstreamBuffer;
    QByteArray m_pendingRequest;  // the rewritten request of an absolute-form HTTP proxy request
    bool m_rewriteResponse = false;
    std::optional<TunnelHandshake> m_handshake;  // through an upstream node

    QString m_id;
    QDateTime m_start;
    QString m_sourceIp;
    quint16 m_sourcePort = 0;
    QString m_host;
    quint16 m_port = 0;
    RouteChoice m_route;
    qint64 m_upload = 0;
    qint64 m_download = 0;
};

class MixedPort : public QObject {
public:
    explicit MixedPort(QObject* parent = nullptr);

    // Opens the port on 127.0.0.1 (every address with `allowLan`); "" or the reason it failed.
    QString start(quint16 port, bool allowLan);
    void stop();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    bool allowLan() const { return m_allowLan; }

    // Bytes per second over the last second, and totals since the last reset.
    TrafficCounters rate(bool onlyProxied) const;
    TrafficCounters total(bool onlyProxied) const { return onlyProxied ? m_proxied : m_all; }
    void resetTraffic();

    Json connectionsJson() const;
    void closeAll();
    bool closeOne(const QString& id);

    // Decides the route of each new connection (no rules here: every host goes the same way).
    std::function<RouteChoice()> router;
    // Called with the tracker object of each connection once it is carried.
    std::function<void(const Json&)> onConnection;
    std::function<void(const QString& level, const QString& text)> onLog;
    // Plain-HTTP URLs answered 204 here, so a connectivity check passes offline.
    QStringList checkUrls;

private:
    friend class Relay;
    void count(qint64 up, qint64 down, bool proxied);
    void tracked(Relay* relay);
    void finished(Relay* relay);
    void sample();

    QTcpServer m_server;
    quint16 m_port = 0;
    bool m_allowLan = false;
    QList<QPointer<Relay>> m_relays;
    TrafficCounters m_all;
    TrafficCounters m_proxied;
    // Totals every 100 ms over the last second, oldest first: {all, proxied}.
    QList<std::pair<TrafficCounters, TrafficCounters>> m_samples;
    QTimer m_sampler;
};

}  // namespace standin
