#pragma once

#include <memory>

#include <QObject>
#include <QStringList>

#include "platform/ipc_server.h"

namespace vantrel {

// How links of the app's URL schemes reach the running app: the first
// instance listens on the platform's pipe server (IpcServer: on Windows a
// named pipe only this user and LocalSystem may open, of which it must be the
// first instance; elsewhere a socket in the user's private folder); a later
// start with a link hands it over there as one frame and ends. Links that
// arrive before anyone listens are kept until `takePending`.
class DeepLinkServer : public QObject {
    Q_OBJECT
public:
    explicit DeepLinkServer(std::unique_ptr<IpcServer> server = createIpcServer(), QObject* parent = nullptr);
    ~DeepLinkServer() override;

    // Per user and per home directory ("\\.\pipe\VantrelLinks_…").
    static QString serverName();
    // Only the holder of the single-instance lock may listen (on Linux a
    // socket file left by a killed run is removed first). False when the name
    // cannot be served, on Windows also when another process holds it.
    bool listen();
    void close();
    bool isListening() const { return m_listening; }

    // A link the process got on its own command line.
    void addLink(const QString& link);
    QStringList takePending();
    // While set, links are emitted rather than kept.
    void setDelivering(bool delivering) { m_delivering = delivering; }

    // From a second instance: true when the running app took the link.
    static bool forward(const QString& link, int timeoutMs = 3000);

    // The first argument that looks like a link ("scheme://…"), or empty.
    static QString linkFromArguments(const QStringList& arguments);

signals:
    void linkReceived(const QString& link);

private:
    void onFrame(const QByteArray& frame);

    std::unique_ptr<IpcServer> m_server;
    bool m_listening = false;
    QStringList m_pending;
    bool m_delivering = false;
};

DeepLinkServer& deepLinkServer();

}  // namespace vantrel
