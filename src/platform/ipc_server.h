#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

namespace vantrel {

// The pipe server the core connects to. It reports what happens as frames:
// byte 0 is the type, the rest the payload.
enum class IpcFrameType : quint8 {
    ready = 0,         // the server listens
    connected = 1,     // a core connected
    disconnected = 2,  // the core went away
    data = 3,          // one whole message of the core (UTF-8)
    error = 4,         // an error text (UTF-8)
};

QByteArray makeIpcFrame(IpcFrameType type, const QByteArray& payload = {});

class IpcServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IpcServer() override = default;

    // (Re)starts the server under `name`; frames follow on frameReceived, the
    // ready frame after this returns. Raises an AppError when it cannot listen.
    virtual void restart(const QString& name) = 0;
    // Delivers one message to the connected core, unchanged.
    virtual void send(const QByteArray& message) = 0;
    virtual void stop() = 0;

    // What a core is given to reach a server started under `name`.
    virtual QString clientName(const QString& name) const = 0;

Q_SIGNALS:
    void frameReceived(const QByteArray& frame);
};

// The server of this platform.
std::unique_ptr<IpcServer> createIpcServer();

}  // namespace vantrel
