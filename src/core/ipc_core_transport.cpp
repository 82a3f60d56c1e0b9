/*
 * Turns the pipe server's frames into state and a message stream. init() subscribes handleFrame()
 * and waits for the ready frame; connected and disconnected frames finish or renew m_connected,
 * and data frames go through deliver() to the listener, or into m_buffered until listenData() sets
 * one. close() ends the stream: m_dataClosed is not reset, so later messages are dropped even
 * after another init().
 */
#include "core/ipc_core_transport.h"

#include <QCoroFuture>

#include "errors/errors.h"
#include "common/log.h"
#include "core/future_wait.h"

namespace vantrel {

IPCCoreTransport::IPCCoreTransport(QString pipeName, std::unique_ptr<IpcServer> server)
    : m_pipeName(std::move(pipeName)),
      m_server(std::move(server)),
      m_connected(startedPromise<void>()),
      m_ready(startedPromise<void>()) {}

// The subscription captures this, and m_server outlives the members declared after it, so a frame
// sent during its teardown must not reach handleFrame().
IPCCoreTransport::~IPCCoreTransport() { QObject::disconnect(m_subscription); }

QCoro::Task<> IPCCoreTransport::init() {
    // Subscribed first, so the server's first frame is not missed.
    QObject::disconnect(m_subscription);
    m_subscription = QObject::connect(m_server.get(), &IpcServer::frameReceived, m_server.get(),
                                      [this](const QByteArray& frame) { handleFrame(frame); });
    try {
        m_server->restart(m_pipeName);
    } catch (const std::exception& e) {
        QObject::disconnect(m_subscription);
        appLog(QStringLiteral("Failed to start IPC server: ") + errorText(e), LogLevel::error);
        throw;
    }
    const QFuture<void> ready = m_ready->future();
    if (!ready.isFinished()) co_await ready;
}

void IPCCoreTransport::handleFrame(const QByteArray& frame) {
    if (frame.isEmpty()) return;
    // The first byte is the frame type, the rest its payload: a data frame of 6 bytes delivers 5.
    const QByteArray payload = frame.mid(1);
    switch (quint8(frame.at(0))) {
    case quint8(IpcFrameType::ready):
        appLog(QStringLiteral("IPC Ready"));
        if (!m_ready->future().isFinished()) m_ready->finish();
        break;
    case quint8(IpcFrameType::connected):
        appLog(QStringLiteral("IPC Connected"));
        if (!m_connected->future().isFinished()) m_connected->finish();
        break;
    case quint8(IpcFrameType::disconnected):
        appLog(QStringLiteral("IPC Disconnected"));
        // Renewed before the callback, so that the callback already sees isConnected() as false.
        renewConnected();
        if (m_disconnectCallback) m_disconnectCallback();
        break;
    case quint8(IpcFrameType::data):
        deliver(payload);
        break;
    case quint8(IpcFrameType::error):
        appLog(QStringLiteral("IPC error: ") + QString::fromUtf8(payload), LogLevel::error);
        break;
    default:
        appLog(QStringLiteral("IPC unknown frame type: ") + QString::number(quint8(frame.at(0))), LogLevel::warning);
        break;
    }
}

void IPCCoreTransport::listenData(std::function<void(const QByteArray&)> listener) {
    m_dataListener = std::move(listener);
    // With an empty listener nothing is handed over and the messages stay buffered.
    while (m_dataListener && !m_buffered.empty()) {
        const QByteArray message = std::move(m_buffered.front());
        m_buffered.pop_front();
        m_dataListener(message);
    }
}

void IPCCoreTransport::deliver(const QByteArray& message) {
    if (m_dataClosed) return;
    if (!m_dataListener) {
        m_buffered.push_back(message);
        return;
    }
    m_dataListener(message);
}

void IPCCoreTransport::send(const QString& message) { m_server->send(message.toUtf8()); }

void IPCCoreTransport::send(const QByteArray& message) { m_server->send(message); }

// A finished promise cannot be reopened, so a new one replaces it; futures handed out earlier stay
// finished.
void IPCCoreTransport::renewConnected() {
    // An open signal stays: its waiters then hear of the next connection
    // instead of waiting for one that was replaced under them.
    if (m_connected->future().isFinished()) m_connected = startedPromise<void>();
}

void IPCCoreTransport::disconnected() { renewConnected(); }

QCoro::Task<> IPCCoreTransport::close() {
    // Cut first, so frames emitted while the server stops do not reach the disconnect callback.
    QObject::disconnect(m_subscription);
    m_subscription = {};
    m_server->stop();
    m_ready = startedPromise<void>();
    renewConnected();
    m_dataClosed = true;
    m_dataListener = nullptr;
    m_buffered.clear();
    co_return;
}

}  // namespace vantrel
