/*
 * Runs the socket side of the link through Qt signals and hands results to the owner's callbacks.
 * connectWithRetry starts the clock and the first attempt; each failed attempt either arms the
 * retry timer or gives up. Once connected, incoming bytes go through the frame decoder, JSON
 * parsing and the journal before onRequest sees them. Replies and events leave through send, which
 * frames them. The callbacks should be set before connecting, as an unset one is skipped.
 */
#include "core_link.h"
#include "text_helpers.h"

#include <QDateTime>
#include <QTextStream>

namespace standin {
namespace {


}  // namespace

CoreLink::CoreLink(const QString& serverName, const QString& journalPath, QObject* parent)
    : QObject(parent), m_serverName(serverName) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(100);
    connect(&m_retry, &QTimer::timeout, this, &CoreLink::tryConnect);
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        m_wasConnected = true;
        if (onConnected) onConnected();
    });
    // Time is checked only when an attempt fails. With a limit of 8000 ms, a failure at 7950 ms
    // still gets another try about 100 ms later, and a failure of that one gives up.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_wasConnected) return;  // the disconnect that follows ends the process
        m_socket.abort();
        if (m_sinceStart.elapsed() >= m_timeoutMs) {
            warn(QStringLiteral("could not connect to %1: %2").arg(m_serverName, m_socket.errorString()));
            if (onGaveUp) onGaveUp();
            return;
        }
        m_retry.start();
    });
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        // The flag is never cleared, so failed attempts before the first connection are not
        // reported as disconnects.
        if (m_wasConnected && onDisconnected) onDisconnected();
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &CoreLink::onData);

    if (!journalPath.isEmpty()) {
        m_journal.setFileName(journalPath);
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            warn(QStringLiteral("cannot open the journal %1: %2").arg(journalPath, m_journal.errorString()));
    }
}

void CoreLink::connectWithRetry(int timeoutMs) {
    m_timeoutMs = timeoutMs;
    m_sinceStart.start();
    tryConnect();
}

void CoreLink::tryConnect() { m_socket.connectToServer(m_serverName); }

void CoreLink::onData() {
    const QList<QByteArray> payloads = m_decoder.feed(m_socket.readAll());
    // Checked before the loop, so payloads decoded from the same read are dropped along with the
    // connection.
    if (m_decoder.isBroken()) {
        warn(QStringLiteral("a frame above the size limit arrived; dropping the connection"));
        m_socket.abort();
        return;
    }
    for (const QByteArray& payload : payloads) {
        // Parsing without exceptions turns bad JSON into a non-object, which the check below
        // skips. That check also protects the value() calls, which throw on anything but an
        // object.
        const Json message = Json::parse(payload.constData(), payload.constData() + payload.size(), nullptr, false);
        if (!message.is_object()) {
            warn(QStringLiteral("ignored a message that is not a JSON object: ") + QString::fromUtf8(payload.left(200)));
            continue;
        }
        // Written before onRequest runs, so a request stands in the journal ahead of a reply sent
        // from the handler.
        journal(Json{{"kind", "request"}, {"method", message.value("method", Json())}, {"id", message.value("id", Json())},
                     {"data", message.value("data", Json())}});
        if (onRequest) onRequest(message);
    }
}

void CoreLink::sendReply(const std::string& method, const Json& data, const Json& id, int code, int inFlight) {
    // The default of 0 leaves the reply out of the journal.
    if (inFlight > 0) journal(Json{{"kind", "reply"}, {"method", method}, {"id", id}, {"inFlight", inFlight}});
    send(Json{{"method", method}, {"data", data}, {"id", id}, {"code", code}});
}

void CoreLink::sendEvent(const std::string& type, const Json& data) {
    journal(Json{{"kind", "event"}, {"type", type}, {"data", data}});
    send(Json{{"method", "message"}, {"data", Json{{"type", type}, {"data", data}}}, {"id", ""}, {"code", 0}});
}

void CoreLink::send(const Json& message) {
    // Messages sent while not connected are dropped, not queued, though sendReply and sendEvent
    // may already have journaled them.
    if (m_socket.state() != QLocalSocket::ConnectedState) return;
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw.
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    m_socket.write(vantrel::encodeFrame(QByteArrayView(text.data(), qsizetype(text.size()))));
}

void CoreLink::flush() {
    if (m_socket.state() == QLocalSocket::ConnectedState) {
        m_socket.flush();
        // Blocks for up to a second, because no event loop may run afterwards to send the rest.
        m_socket.waitForBytesWritten(1000);
    }
    if (m_journal.isOpen()) m_journal.flush();
}

void CoreLink::journal(Json entry) {
    if (!m_journal.isOpen()) return;
    Json line{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()}};
    // ordered_json keeps insertion order, so "time" comes first on each line.
    line.update(entry);
    m_journal.write(QByteArray::fromStdString(line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"));
    // Flushed per entry, so a sudden end of the process keeps the lines already written.
    m_journal.flush();
}

}  // namespace standin
