#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QMetaObject>
#include <QPromise>
#include <QString>

#include "platform/ipc_server.h"

namespace vantrel {

// The thin layer over the pipe server: a one-shot "ready" signal, a re-armable
// "connected" signal, and the core's messages as one byte stream.
class IPCCoreTransport {
public:
    IPCCoreTransport(QString pipeName, std::unique_ptr<IpcServer> server);
    ~IPCCoreTransport();
    IPCCoreTransport(const IPCCoreTransport&) = delete;
    IPCCoreTransport& operator=(const IPCCoreTransport&) = delete;

    // Starts the server and waits for it to be ready. A server that cannot
    // start is logged and its error passed on.
    QCoro::Task<> init();

    // The one listener of the message stream; messages that came before it
    // was set are handed over first, in order.
    void listenData(std::function<void(const QByteArray&)> listener);

    void send(const QString& message);
    // The message as UTF-8 bytes already.
    void send(const QByteArray& message);

    // The current connected signal: completed while a core is connected.
    QFuture<void> connected() const { return m_connected->future(); }
    QFuture<void> ready() const { return m_ready->future(); }
    bool isConnected() const { return m_connected->future().isFinished(); }

    // Whoever waits from now on waits for the next connection.
    void disconnected();

    // Stops the server for good (at exit).
    QCoro::Task<> close();

    void setDisconnectCallback(std::function<void()> callback) { m_disconnectCallback = std::move(callback); }

    const QString& pipeName() const { return m_pipeName; }
    // What the core is given to reach this server.
    QString coreArgument() const { return m_server->clientName(m_pipeName); }

private:
    void handleFrame(const QByteArray& frame);
    void deliver(const QByteArray& message);
    void renewConnected();

    QString m_pipeName;
    std::unique_ptr<IpcServer> m_server;
    QMetaObject::Connection m_subscription;
    std::function<void(const QByteArray&)> m_dataListener;
    std::deque<QByteArray> m_buffered;
    bool m_dataClosed = false;
    std::shared_ptr<QPromise<void>> m_connected;
    std::shared_ptr<QPromise<void>> m_ready;
    std::function<void()> m_disconnectCallback;
};

}  // namespace vantrel
