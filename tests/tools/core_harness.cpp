/*
 * Plays the app's side of the link to a separately started core process. The constructor opens a
 * local server, start() launches the core with that server's name as its argument, and the core
 * connects back. Incoming bytes go through the frame decoder and are sorted into replies and
 * events, while requests and waits pump the event loop until the message they want is in one of
 * those lists. A core has to be connected before anything is sent.
 */
#include "core_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTcpServer>

#include "support/test_support.h"

namespace vantrel::test {

QString standinCorePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelCore"); }

// Port 0 lets the system choose a free port. The probe closes on return, so another process could
// take the port before the caller binds it.
quint16 freeTcpPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

CoreHarness::CoreHarness() : m_home(tempRoot() + QStringLiteral("/home")) {
    QDir().mkpath(m_home);
    // The process id keeps test processes running side by side from sharing a socket name; the
    // remainder keeps it to at most four digits, so id 123456 gives 3456.
    const QString name = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/VantrelCore_%1").arg(QCoreApplication::applicationPid() % 10000);
    // A socket file left by a process that ended abruptly would make listen() fail, so it is
    // removed first.
    QLocalServer::removeServer(name);
    m_server.listen(name);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            if (m_socket) {  // one core at a time, as in the app
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_socket = socket;
            QObject::connect(socket, &QLocalSocket::readyRead, [this] { onData(); });
        }
    });
    // The core's error output goes straight to the test's own, where it can be read next to a
    // failure.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

// Kills a core that is still running and gives it up to two seconds to end, so that it does not
// outlive the test.
CoreHarness::~CoreHarness() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void CoreHarness::start(const QList<std::pair<QString, QString>>& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added on top of the inherited environment, so a given key replaces one of the same name.
    for (const auto& [key, value] : env) environment.insert(key, value);
    m_process.setProcessEnvironment(environment);
    m_process.start(standinCorePath(), {serverName()});
    // A failed ASSERT leaves only this function; a caller such as startConnected carries on with
    // its next step.
    ASSERT_TRUE(m_process.waitForStarted(5000)) << m_process.errorString().toStdString();
}

bool CoreHarness::waitConnected(std::chrono::milliseconds timeout) {
    return waitUntil([this] { return isConnected(); }, timeout);
}

void CoreHarness::startConnected(const QList<std::pair<QString, QString>>& env) {
    start(env);
    ASSERT_TRUE(waitConnected()) << "the stand-in core did not connect";
}

void CoreHarness::startInitialised(const QList<std::pair<QString, QString>>& env) {
    startConnected(env);
    ASSERT_EQ(requestRecord("initClash", Json{{"home-dir", m_home.toStdString()}, {"version", 10}}), Json(true));
}

void CoreHarness::onData() {
    for (const QByteArray& payload : m_decoder.feed(m_socket->readAll())) {
        // With exceptions turned off, malformed text yields a discarded value, which is not an
        // object and so fails the check below.
        Json message = Json::parse(payload.toStdString(), nullptr, false);
        ASSERT_TRUE(message.is_object()) << payload.toStdString();
        // Events carry an empty id. A message with no id at all reads as null here and is filed
        // with the replies.
        if (message.value("id", Json()) == Json("")) m_events.append(message);
        else m_replies.append(message);
    }
}

void CoreHarness::sendRaw(const QByteArray& bytes) {
    ASSERT_TRUE(isConnected());
    m_socket->write(bytes);
    m_socket->flush();
}

void CoreHarness::sendMessage(const Json& message) {
    const std::string text = message.dump();
    sendRaw(encodeFrame(QByteArrayView(text.data(), qsizetype(text.size()))));
}

std::optional<Json> CoreHarness::tryRequest(const std::string& method, const Json& data,
                                            std::chrono::milliseconds timeout) {
    // The app's id form: method, "#", 16 digits, 8 letters.
    ++m_counter;
    // Milliseconds since the epoch have 13 digits now, and times 1000 that makes 16. The counter
    // keeps ids apart within one millisecond and also picks the letter: the first request ends in
    // "bbbbbbbb".
    const std::string id = method + "#" + std::to_string(QDateTime::currentMSecsSinceEpoch() * 1000 + m_counter) +
                           std::string(8, char('a' + m_counter % 26));
    sendMessage(Json{{"method", method}, {"data", data}, {"id", id}});
    std::optional<Json> reply;
    // Waiting runs the event loop, which is what lets onData add to the list being searched. Old
    // replies stay there, so matching on the id is what picks the right one.
    waitUntil(
        [&] {
            for (const Json& r : m_replies)
                if (r.value("id", Json()) == Json(id)) reply = r;
            return reply.has_value();
        },
        timeout);
    return reply;
}

Json CoreHarness::request(const std::string& method, const Json& data, std::chrono::milliseconds timeout) {
    const auto reply = tryRequest(method, data, timeout);
    EXPECT_TRUE(reply.has_value()) << "no reply to " << method;
    return reply ? reply->value("data", Json()) : Json();
}

Json CoreHarness::requestRecord(const std::string& method, const Json& record, std::chrono::milliseconds timeout) {
    // dump() turns the record into a string, so "data" carries JSON text and not a nested object.
    return request(method, record.dump(), timeout);
}

// Searches the events already received as well as new ones, so one that came before the call
// satisfies it at once. If several match, the latest is returned.
std::optional<Json> CoreHarness::waitEvent(const std::string& type, std::chrono::milliseconds timeout) {
    std::optional<Json> found;
    waitUntil(
        [&] {
            for (const Json& e : m_events)
                if (e["data"].value("type", Json()) == Json(type)) found = e;
            return found.has_value();
        },
        timeout);
    return found;
}

Json CoreHarness::setupConfig(const std::string& yaml, const Json& selectedMap) {
    QFile file(m_home + QStringLiteral("/config.yaml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(yaml));
    // Closing flushes the text to disk before the core is asked to apply it.
    file.close();
    return requestRecord("setupConfig", Json{{"selected-map", selectedMap}, {"test-url", "http://check.test/generate_204"}});
}

void CoreHarness::disconnectCore() {
    if (m_socket) m_socket->disconnectFromServer();
}

bool CoreHarness::waitExit(std::chrono::milliseconds timeout) {
    return waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeout);
}

}  // namespace vantrel::test
