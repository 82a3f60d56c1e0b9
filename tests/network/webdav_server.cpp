/*
 * Runs `rclone serve webdav` as a child process for as long as the object lives. The constructor
 * picks a free port, starts the process and blocks until the port accepts a connection, with up to
 * three attempts. If none succeeds it returns normally with m_running false, so a test has to ask
 * isRunning() before using url().
 */
#include "webdav_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "support/test_support.h"

namespace vantrel::test {

namespace {
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}
}  // namespace

WebDavServer::WebDavServer(const QString& root, const QString& user, const QString& password)
    : m_root(root), m_user(user), m_password(password) {
    QDir().mkpath(root);
    // A port can be taken between the probe and rclone's listen: try a few.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RCLONE_CONFIG"), tempRoot() + QStringLiteral("/rclone.conf"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("rclone"),
                        {QStringLiteral("serve"), QStringLiteral("webdav"), root, QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("--user"), user,
                         QStringLiteral("--pass"), password, QStringLiteral("--log-level"), QStringLiteral("ERROR")});
        // A program that could not be started uses up one attempt; with rclone missing, all three
        // end here.
        if (!m_process.waitForStarted(5000)) continue;
        QElapsedTimer waited;
        waited.start();
        // Also stops when the process exits, so a lost port leads to the next attempt without
        // waiting out the 15 seconds.
        while (waited.elapsed() < 15000 && m_process.state() == QProcess::Running) {
            if (accepts(m_port)) {
                m_running = true;
                break;
            }
            QThread::msleep(50);
        }
        // The old process must be gone before the next attempt, because QProcess does not start
        // while it is still running.
        if (!m_running) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

WebDavServer::~WebDavServer() {
    if (m_process.state() == QProcess::NotRunning) return;
    // Asks politely first and kills only after 3 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString WebDavServer::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

}  // namespace vantrel::test
