#pragma once

#include <QByteArray>
#include <QString>

// The client's side of opening a tunnel to host:port through an upstream
// node: an HTTP CONNECT, or a SOCKS5 CONNECT without authentication. It only
// builds and reads bytes; the caller owns the socket.

namespace standin {

class TunnelHandshake {
public:
    enum class Kind { http, socks5 };

    TunnelHandshake(Kind kind, QString host, quint16 port);

    // What to send once connected to the node.
    QByteArray opening() const;

    struct Step {
        QByteArray send;      // to send to the node now
        bool done = false;    // the tunnel is open
        QByteArray leftover;  // bytes past the handshake: the far end's
        QString error;        // why the node refused; empty while all is well
    };
    // Takes the node's next bytes.
    Step feed(const QByteArray& bytes);

private:
    Kind m_kind;
    QString m_host;
    quint16 m_port;
    QByteArray m_buffer;
    int m_socksStep = 0;  // 0: waiting for the method choice, 1: for the reply to CONNECT
};

}  // namespace standin
