#include "platform/local_ipc_server.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "errors/errors.h"

namespace vantrel {

QByteArray makeIpcFrame(IpcFrameType type, const QByteArray& payload) {
    QByteArray frame;
    frame.reserve(payload.size() + 1);
    frame.append(char(type));
    frame.append(payload);
    return frame;
}

// Windows builds take the one in windows/.
#ifndef Q_OS_WIN
std::unique_ptr<IpcServer> createIpcServer() { return std::make_unique<LocalIpcServer>(); }
#endif

LocalIpcServer::LocalIpcServer(QObject* parent) : IpcServer(parent) {
#ifndef Q_OS_WIN
    // The folder is the user's alone already; the socket follows suit.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
#endif
    connect(&m_server, &QLocalServer::newConnection, this, &LocalIpcServer::onNewConnection);
}

LocalIpcServer::~LocalIpcServer() {
    // Going away quietly: nobody listens to frames any more.
    disconnect(this, nullptr, nullptr, nullptr);
    dropClient();
    m_server.close();
}

QString LocalIpcServer::socketFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("vantrel"));
}

QString LocalIpcServer::clientName(const QString& name) const {
#ifdef Q_OS_WIN
    return name;
#else
    // "\\.\pipe\VantrelCore_12" becomes <folder>/VantrelCore_12.
    const QString base = name.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    return QDir(socketFolder()).filePath(base);
#endif
}

namespace {

#ifndef Q_OS_WIN
// A folder only this user can enter: made if missing, refused when it is a
// link, someone else's, or cannot be closed to others.
void prepareSocketFolder(const QString& path) {
    QDir().mkpath(path);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(::getuid()))
        throw AppError(QStringLiteral("The socket folder %1 is not a folder of this user").arg(path));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!QFile::setPermissions(path, ownerOnly) || (QFileInfo(path).permissions() & others))
        throw AppError(QStringLiteral("Cannot make the socket folder %1 private").arg(path));
}
#endif

}  // namespace

void LocalIpcServer::preparePrivateFolder([[maybe_unused]] const QString& path) {
#ifndef Q_OS_WIN
    prepareSocketFolder(path);
#endif
}

void LocalIpcServer::restart(const QString& name) {
    dropClient();
    m_server.close();
    m_decoder = FrameDecoder();
    const QString fullName = clientName(name);
#ifndef Q_OS_WIN
    preparePrivateFolder(QFileInfo(fullName).path());
    // A socket file left by an earlier run with the same number.
    QLocalServer::removeServer(fullName);
#endif
    if (!m_server.listen(fullName)) throw AppError(m_server.errorString());
    // Reported from the event loop, so a caller that connects after restart() hears it.
    QTimer::singleShot(0, this, [this] {
        if (m_server.isListening()) report(IpcFrameType::ready);
    });
}

void LocalIpcServer::stop() {
    dropClient();
    m_server.close();
}

void LocalIpcServer::send(const QByteArray& message) {
    if (!m_client || m_client->state() != QLocalSocket::ConnectedState) {
        report(IpcFrameType::error, QByteArrayLiteral("no core connected; a message was dropped"));
        return;
    }
    if (quint64(message.size()) > kMaxFramePayload) {
        report(IpcFrameType::error, QByteArrayLiteral("a message above the size limit was dropped"));
        return;
    }
    m_client->write(encodeFrame(message));
}

void LocalIpcServer::onNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_client) {
            // One core at a time.
            socket->abort();
            socket->deleteLater();
            report(IpcFrameType::error, QByteArrayLiteral("refused a second client while a core is connected"));
            continue;
        }
        m_client = socket;
        m_decoder = FrameDecoder();
        connect(socket, &QLocalSocket::readyRead, this, &LocalIpcServer::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onClientGone(socket); });
        connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError error) {
            // A closing peer is reported as the disconnection itself.
            if (error == QLocalSocket::PeerClosedError || socket != m_client) return;
            report(IpcFrameType::error, socket->errorString().toUtf8());
        });
        report(IpcFrameType::connected);
        // Bytes that came with the connection.
        if (socket->bytesAvailable() > 0) onReadyRead();
    }
}

void LocalIpcServer::onReadyRead() {
    if (!m_client) return;
    const QList<QByteArray> payloads = m_decoder.feed(m_client->readAll());
    for (const QByteArray& payload : payloads) {
        report(IpcFrameType::data, payload);
        if (!m_client) return;  // dropped by whoever handled the frame
    }
    if (m_decoder.isBroken()) {
        report(IpcFrameType::error, QByteArrayLiteral("a frame above the size limit arrived; the core was dropped"));
        dropClient();
    }
}

void LocalIpcServer::onClientGone(QLocalSocket* socket) {
    if (socket != m_client) return;
    m_client = nullptr;
    socket->deleteLater();
    report(IpcFrameType::disconnected);
}

void LocalIpcServer::dropClient() {
    if (!m_client) return;
    // abort() reports the disconnection through onClientGone.
    QLocalSocket* socket = m_client;
    socket->abort();
    if (m_client == socket) onClientGone(socket);
}

void LocalIpcServer::report(IpcFrameType type, const QByteArray& payload) { Q_EMIT frameReceived(makeIpcFrame(type, payload)); }

}  // namespace vantrel
