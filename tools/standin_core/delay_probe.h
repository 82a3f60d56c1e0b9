#pragma once

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "tunnel_handshake.h"

// One delay test, tried for real: the test URL fetched through the node (or
// straight, for a direct node), or only a connection to a node whose protocol
// the stand-in does not speak. The answer is the milliseconds it took, or -1
// when it failed or ran out of time.

namespace standin {

class DelayProbe : public QObject {
public:
    struct Way {
        enum class Kind { direct, http, socks5, connectOnly };
        Kind kind = Kind::direct;
        QString server;  // the node, for every kind but direct
        quint16 port = 0;
    };

    // Starts at once; `done` is called exactly once, and the probe deletes itself after.
    static void run(const Way& way, const QUrl& url, int timeoutMs, QObject* parent, std::function<void(int)> done);

private:
    DelayProbe(const Way& way, const QUrl& url, int timeoutMs, QObject* parent, std::function<void(int)> done);
    void onConnected();
    void onData();
    void sendRequest();
    void finish(bool ok);

    Way m_way;
    QUrl m_url;
    bool m_https = false;
    std::function<void(int)> m_done;
    QTcpSocket m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<TunnelHandshake> m_handshake;
    bool m_awaitingAnswer = false;
    QByteArray m_buffer;
    bool m_finished = false;
};

}  // namespace standin
