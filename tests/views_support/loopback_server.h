#pragma once

#include <functional>

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// A bare HTTP/1.1 server on 127.0.0.1 whose handler writes each answer
// itself, so a test can leave out the length, send in pieces or go quiet.
class LoopbackServer : public QTcpServer {
public:
    // Gets the request's path and the socket to answer on.
    using Handler = std::function<void(const QByteArray& path, QTcpSocket* socket)>;
    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler)) { listen(QHostAddress::LocalHost); }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()); }
    int requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            if (head->contains("\r\n\r\n")) return;
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n")) return;
            ++m_requests;
            m_handler(head->split(' ').value(1), socket);
        });
    }

private:
    Handler m_handler;
    int m_requests = 0;
};
