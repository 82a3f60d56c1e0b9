#pragma once

#include <QProcess>
#include <QString>

// A real WebDAV server on 127.0.0.1: `rclone serve webdav` over a folder of
// the test, on a free port, with basic credentials. Stopped with the object.

namespace vantrel::test {

class WebDavServer {
public:
    // Serves `root` (made when missing); waits until the server accepts connections.
    explicit WebDavServer(const QString& root, const QString& user = QStringLiteral("backup"),
                          const QString& password = QStringLiteral("s3cret pass"));
    ~WebDavServer();
    WebDavServer(const WebDavServer&) = delete;
    WebDavServer& operator=(const WebDavServer&) = delete;

    bool isRunning() const { return m_running; }
    QString url() const;  // "http://127.0.0.1:<port>"
    const QString& root() const { return m_root; }
    const QString& user() const { return m_user; }
    const QString& password() const { return m_password; }
    quint16 port() const { return m_port; }

private:
    QString m_root;
    QString m_user;
    QString m_password;
    quint16 m_port = 0;
    QProcess m_process;
    bool m_running = false;
};

}  // namespace vantrel::test
