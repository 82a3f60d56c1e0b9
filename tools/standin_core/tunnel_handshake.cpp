/*
 * Builds and reads the bytes that open a tunnel through an upstream node. The caller sends what
 * opening() returns, then passes received bytes to feed() until a Step reports done or an error.
 * Bytes collect in a buffer shared between calls, so a reply may arrive in pieces of any size.
 * HTTP needs one reply, while SOCKS5 needs two, with the CONNECT request handed back in between.
 */
#include "tunnel_handshake.h"

#include <QHostAddress>
#include <QtEndian>

namespace standin {

TunnelHandshake::TunnelHandshake(Kind kind, QString host, quint16 port)
    : m_kind(kind), m_host(std::move(host)), m_port(port) {}

QByteArray TunnelHandshake::opening() const {
    // The length is given because the last byte is zero: without it the text would end after two
    // bytes.
    if (m_kind == Kind::socks5) return QByteArray("\x05\x01\x00", 3);
    // A host with a colon is an IPv6 address and needs brackets to set the port apart: ::1 and 443
    // give [::1]:443.
    const QByteArray authority = (m_host.contains(QLatin1Char(':')) ? "[" + m_host.toUtf8() + "]" : m_host.toUtf8()) +
                                 ':' + QByteArray::number(m_port);
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
}

// An empty Step means more bytes are needed. Feeding must stop after done or an error, since later
// bytes would still be read as handshake.
TunnelHandshake::Step TunnelHandshake::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    Step step;
    if (m_kind == Kind::http) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) return step;
        // "HTTP/1.1 200 OK" splits into three parts with the code at index 1; the size check
        // covers a status line without one.
        const QList<QByteArray> status = m_buffer.left(m_buffer.indexOf("\r\n")).split(' ');
        if (status.size() < 2 || status[1] != "200") {
            step.error = QStringLiteral("upstream proxy refused: ") + QString::fromLatin1(m_buffer.left(end));
            return step;
        }
        step.done = true;
        step.leftover = m_buffer.mid(end + 4);
        m_buffer.clear();
        return step;
    }
    if (m_socksStep == 0) {
        if (m_buffer.size() < 2) return step;
        if (m_buffer.left(2) != QByteArray("\x05\x00", 2)) {
            step.error = QStringLiteral("upstream SOCKS5 proxy wants authentication");
            return step;
        }
        m_buffer.remove(0, 2);
        // A host that doesn't parse as an IP address goes out as a name behind a one-byte length,
        // and the node resolves it.
        QByteArray request("\x05\x01\x00", 3);
        const QHostAddress address(m_host);
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            request += '\x01';
            char raw[4];
            qToBigEndian(address.toIPv4Address(), raw);
            request += QByteArray(raw, 4);
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            request += '\x04';
            const Q_IPV6ADDR v6 = address.toIPv6Address();
            request += QByteArray(reinterpret_cast<const char*>(v6.c), 16);
        } else {
            const QByteArray name = m_host.toUtf8().left(255);
            request += '\x03';
            request += char(name.size());
            request += name;
        }
        // The port travels high byte first: 443 goes out as 01 BB.
        char port[2];
        qToBigEndian(m_port, port);
        request += QByteArray(port, 2);
        step.send = request;
        m_socksStep = 1;
    }
    // Five bytes reach the length of a name. When the request was only just built, this return is
    // usually the one that carries step.send out.
    if (m_buffer.size() < 5) return step;
    if (quint8(m_buffer.at(1)) != 0) {
        step.error = QStringLiteral("upstream SOCKS5 proxy refused with code %1").arg(quint8(m_buffer.at(1)));
        return step;
    }
    const quint8 type = quint8(m_buffer.at(3));
    // Head, address and port together: 10 bytes for IPv4, 22 for IPv6, and 4 + 1 + 9 + 2 = 16 for
    // a name of nine bytes.
    const qsizetype length = 4 + (type == 1 ? 4 : type == 4 ? 16 : 1 + quint8(m_buffer.at(4))) + 2;
    if (m_buffer.size() < length) return step;
    step.done = true;
    step.leftover = m_buffer.mid(length);
    m_buffer.clear();
    return step;
}

}  // namespace standin
