/*
 * Carries links from a newly started process to the one already running. The later process calls
 * forward(), which writes one frame to the pipe; the listener unpacks it in onFrame() and passes
 * it to addLink(), which emits or queues it. Both sides derive the pipe's name from serverName(),
 * so they meet only when they use the same home directory.
 */
#include "platform/deep_link_server.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QUrl>

#include "common/app_path.h"
#include "common/log.h"
#include "frame/frame_codec.h"

namespace vantrel {

namespace {
// A link is one line of text; anything longer is not a link.
constexpr qint64 kMaxLinkBytes = 64 * 1024;
}  // namespace

DeepLinkServer::DeepLinkServer(std::unique_ptr<IpcServer> server, QObject* parent)
    : QObject(parent), m_server(std::move(server)) {
    connect(m_server.get(), &IpcServer::frameReceived, this, &DeepLinkServer::onFrame);
}

DeepLinkServer::~DeepLinkServer() {
    // Cut off first, so that nothing the server emits while stopping reaches an object being
    // destroyed.
    m_server->disconnect(this);
    m_server->stop();
}

QString DeepLinkServer::serverName() {
    // Twelve hex digits of the hash keep the name short and free of path characters, while
    // different home directories get different names.
    const QByteArray home = QCryptographicHash::hash(appPath().homeDirPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("\\\\.\\pipe\\VantrelLinks_") + QString::fromLatin1(home);
}

bool DeepLinkServer::listen() {
    if (m_listening) return true;
    try {
        m_server->restart(serverName());
    } catch (const std::exception& e) {
        // m_listening stays false on failure, so a later call tries again.
        appLog(QStringLiteral("link listener: ") + QString::fromUtf8(e.what()), LogLevel::warning);
        return false;
    }
    m_listening = true;
    return true;
}

void DeepLinkServer::close() {
    m_server->stop();
    m_listening = false;
}

void DeepLinkServer::addLink(const QString& link) {
    if (link.isEmpty()) return;
    // Turning delivery on does not emit what was queued before; the caller has to collect that
    // with takePending().
    if (m_delivering) emit linkReceived(link);
    else m_pending << link;
}

// The exchange leaves an empty list behind, so a queued link is handed out once.
QStringList DeepLinkServer::takePending() { return std::exchange(m_pending, {}); }

void DeepLinkServer::onFrame(const QByteArray& frame) {
    // The first byte is the frame's type and must exist before at(0) is read.
    if (frame.isEmpty()) return;
    const QByteArray payload = frame.mid(1);
    const auto type = IpcFrameType(quint8(frame.at(0)));
    if (type == IpcFrameType::error) {
        appLog(QStringLiteral("link listener: ") + QString::fromUtf8(payload), LogLevel::warning);
        return;
    }
    if (type != IpcFrameType::data) return;
    if (payload.size() > kMaxLinkBytes) {
        appLog(QStringLiteral("link listener: a message too long for a link was dropped"), LogLevel::warning);
        return;
    }
    // One line: whatever follows a line break is not part of the link.
    const qsizetype lineEnd = payload.indexOf('\n');
    addLink(QString::fromUtf8((lineEnd < 0 ? payload : payload.left(lineEnd)).trimmed()));
}

// The timeout applies to each of the three waits separately, so the default 3000 ms can add up to
// about nine seconds. A slow disconnect does not change the result, as the bytes are written by
// then.
bool DeepLinkServer::forward(const QString& link, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(createIpcServer()->clientName(serverName()));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(encodeFrame(link.toUtf8()));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

QString DeepLinkServer::linkFromArguments(const QStringList& arguments) {
    // Argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        // A scheme alone is not enough: "C:/x" parses with the scheme "c", and the test for "://"
        // rules it out.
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
