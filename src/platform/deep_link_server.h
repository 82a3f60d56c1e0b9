#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace vantrel {

// How links of the app's URL schemes reach the running app: the first
// instance listens on a per-user local socket; a later start with a link
// hands it over there and ends. Links that arrive before anyone listens are
// kept until `takePending`.
class DeepLinkServer : public QObject {
    Q_OBJECT
public:
    explicit DeepLinkServer(QObject* parent = nullptr);
    ~DeepLinkServer() override;

    // Per user and per home directory, inside the app's private socket folder.
    static QString serverName();
    // Only the holder of the single-instance lock may listen: a socket file
    // left by a killed run is removed first.
    bool listen();
    void close();
    bool isListening() const { return m_server.isListening(); }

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
    void accept();

    QLocalServer m_server;
    QStringList m_pending;
    bool m_delivering = false;
};

DeepLinkServer& deepLinkServer();

}  // namespace vantrel
