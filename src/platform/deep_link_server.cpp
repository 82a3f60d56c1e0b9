#include "platform/deep_link_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QUrl>

#include "common/app_path.h"
#include "common/log.h"
#include "platform/local_ipc_server.h"

namespace vantrel {

namespace {
// A link is one line of text; anything longer is not a link.
constexpr qint64 kMaxLinkBytes = 64 * 1024;
}  // namespace

DeepLinkServer::DeepLinkServer(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &DeepLinkServer::accept);
}

DeepLinkServer::~DeepLinkServer() { m_server.close(); }

QString DeepLinkServer::serverName() {
    const QByteArray home = QCryptographicHash::hash(appPath().homeDirPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    const QString base = QStringLiteral("VantrelLinks_") + QString::fromLatin1(home);
#ifdef Q_OS_WIN
    return base;
#else
    return QDir(LocalIpcServer::socketFolder()).filePath(base);
#endif
}

bool DeepLinkServer::listen() {
    if (m_server.isListening()) return true;
    const QString name = serverName();
    try {
#ifndef Q_OS_WIN
        LocalIpcServer::preparePrivateFolder(QFileInfo(name).path());
#endif
    } catch (const std::exception& e) {
        appLog(QStringLiteral("link listener: ") + QString::fromUtf8(e.what()), LogLevel::warning);
        return false;
    }
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
        appLog(QStringLiteral("link listener: ") + m_server.errorString(), LogLevel::warning);
        return false;
    }
    return true;
}

void DeepLinkServer::close() { m_server.close(); }

void DeepLinkServer::addLink(const QString& link) {
    if (link.isEmpty()) return;
    if (m_delivering) emit linkReceived(link);
    else m_pending << link;
}

QStringList DeepLinkServer::takePending() { return std::exchange(m_pending, {}); }

void DeepLinkServer::accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        auto buffer = std::make_shared<QByteArray>();
        auto finish = [this, guard, buffer] {
            if (!guard) return;
            const QString link = QString::fromUtf8(buffer->trimmed());
            buffer->clear();
            guard->disconnect(this);
            guard->disconnectFromServer();
            guard->deleteLater();
            addLink(link);
        };
        connect(socket, &QLocalSocket::readyRead, this, [guard, buffer, finish] {
            if (!guard) return;
            buffer->append(guard->readAll());
            if (buffer->size() > kMaxLinkBytes) {
                buffer->clear();
                guard->abort();
                return;
            }
            if (buffer->contains('\n')) {
                *buffer = buffer->left(buffer->indexOf('\n'));
                finish();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, finish);
    }
}

bool DeepLinkServer::forward(const QString& link, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(link.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

QString DeepLinkServer::linkFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && arguments.at(i).contains(QStringLiteral("://")))
            return arguments.at(i);
    }
    return {};
}

DeepLinkServer& deepLinkServer() {
    static DeepLinkServer instance;
    return instance;
}

}  // namespace vantrel
