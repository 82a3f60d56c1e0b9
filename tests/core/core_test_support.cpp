/*
 * Builds the surroundings of the core tests: environment and log capture that are undone by
 * destructors, a CoreService on a real IPC server, and a client that plays the core. Since the
 * undoing follows scope, whatever the core process depends on is declared before the
 * ServiceUnderTest and so outlives it. FakeCore and the service share one thread, so neither end
 * moves unless an event loop is spinning, as in waitUntil or runTask.
 */
#include "core_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTcpServer>

#include "common/constants.h"
#include "platform/ipc_server.h"

#include "support/test_support.h"

namespace vantrel::test {

QString standinCorePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelCore"); }
QString helperServicePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelHelperService"); }

// Gives lower-case hex, which matters because HelperClient compares digests exactly. An unreadable
// file gives an empty text, and with that the client asks no helper at all.
QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

quint16 unusedTcpPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes on return, so nothing listens
    // there, but the port is not reserved.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

EnvScope::EnvScope(std::initializer_list<std::pair<const char*, QByteArray>> values) {
    for (const auto& [name, value] : values) {
        const QByteArray key(name);
        // Saved before it is overwritten. nullopt marks a variable that was not set, so the
        // destructor can remove it again instead of leaving it empty.
        m_saved.append({key, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
}

EnvScope::~EnvScope() {
    for (const auto& [name, value] : m_saved) {
        if (value) qputenv(name.constData(), *value);
        else qunsetenv(name.constData());
    }
}

CoreLinkSettings noHelperSettings() { return CoreLinkSettings{unusedTcpPort(), QString()}; }

ServiceUnderTest::ServiceUnderTest(CoreLinkSettings settings, QString corePath) {
    // Attached before the service exists, so events raised from its first moment on are recorded.
    events.addListener(&listener);
    service = std::make_unique<CoreService>(windowsPipeName(), createIpcServer(), events, std::move(settings),
                                            std::move(corePath));
    // Tests connect as soon as the constructor returns, so it waits until the server is up.
    EXPECT_TRUE(waitUntil([this] { return service->isServing(); }, 5s));
}

ServiceUnderTest::~ServiceUnderTest() {
    // destroy is a task and is run to its end while the service is still alive. The listener goes
    // last, so events raised by the shutdown still find it.
    runTask(service->destroy());
    service.reset();
    events.removeListener(&listener);
}

void ServiceUnderTest::startCore() {
    runTask(service->preload());
    // preload also returns after a failed start, so the completer has to tell whether a core
    // connected.
    EXPECT_TRUE(service->completer().isFinished()) << "the core did not connect";
}

QString writeScript(const QString& name, const QString& body) {
    const QString path = tempRoot() + QStringLiteral("/") + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

LogRecorder::LogRecorder() {
    // The sink captures this and must be taken off before the recorder goes. The destructor sets
    // no sink, not an earlier one, so recorders are not to be nested.
    commonPrint().setAttachedSink([this](const Log& line) { m_lines.append(line); });
}

LogRecorder::~LogRecorder() { commonPrint().setAttachedSink(nullptr); }

bool LogRecorder::contains(const QString& text, std::optional<LogLevel> level) const {
    for (const Log& line : m_lines)
        if (line.payload.contains(text) && (!level || line.logLevel == *level)) return true;
    return false;
}

int LogRecorder::count(const QString& text) const {
    int n = 0;
    for (const Log& line : m_lines)
        if (line.payload.contains(text)) ++n;
    return n;
}

FakeCore::FakeCore(const QString& serverName) {
    QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
        // One read may hold several frames or only part of one, so the decoder is a member and
        // keeps its state between reads.
        for (const QByteArray& payload : m_decoder.feed(m_socket.readAll()))
            m_requests.append(Json::parse(payload.toStdString()));
    });
    m_socket.connectToServer(serverName);
    EXPECT_TRUE(waitUntil([this] { return isConnected(); }, 5s)) << "the fake core could not connect";
}

void FakeCore::sendRaw(const QByteArray& payload) {
    m_socket.write(encodeFrame(payload));
    m_socket.flush();
}

void FakeCore::send(const Json& message) { sendRaw(QByteArray::fromStdString(message.dump())); }

// Notes the id of each request it gives out, so two waits for getIsInit give two different
// requests. A request that came before the call is found as well; when the time runs out, the
// result is nullopt.
std::optional<Json> FakeCore::waitRequest(const QString& method, std::chrono::milliseconds timeout) {
    std::optional<Json> found;
    waitUntil(
        [&] {
            for (const Json& request : m_requests) {
                const std::string id = request.value("id", "");
                if (request.value("method", "") == method.toStdString() && !m_taken.contains(id)) {
                    m_taken.insert(id);
                    found = request;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

void FakeCore::reply(const Json& request, const Json& data, int code) {
    send(Json{{"method", request["method"]}, {"data", data}, {"id", request["id"]}, {"code", code}});
}

}  // namespace vantrel::test
