#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "frame/frame_codec.h"
#include "platform/ipc_server.h"

namespace vantrel {

// The pipe server on QLocalServer: a named pipe on Windows, a socket in a
// per-user 0700 folder elsewhere. One core at a time; every message on the
// wire is framed (frame_codec), and a peer announcing an oversized frame is
// dropped.
class LocalIpcServer : public IpcServer {
    Q_OBJECT
public:
    explicit LocalIpcServer(QObject* parent = nullptr);
    ~LocalIpcServer() override;

    void restart(const QString& name) override;
    void send(const QByteArray& message) override;
    void stop() override;
    QString clientName(const QString& name) const override;

    // The folder that holds the sockets (not used on Windows).
    static QString socketFolder();
    // Makes `path` a folder only this user can enter; raises when it cannot be
    // (a link, someone else's folder). Does nothing on Windows.
    static void preparePrivateFolder(const QString& path);

private:
    void onNewConnection();
    void onReadyRead();
    void onClientGone(QLocalSocket* socket);
    void dropClient();
    void report(IpcFrameType type, const QByteArray& payload = {});

    QLocalServer m_server;
    QPointer<QLocalSocket> m_client;
    FrameDecoder m_decoder;
};

}  // namespace vantrel
