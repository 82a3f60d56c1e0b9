#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "common/log.h"
#include "common/timings.h"
#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "frame/frame_codec.h"

// Shared pieces of the core-link tests: shortened timings, a log recorder,
// an event recorder, and a core played by the test over the real pipe.

namespace vantrel::test {

using namespace std::chrono_literals;

QString standinCorePath();
QString helperServicePath();
QString sha256Of(const QString& path);
quint16 unusedTcpPort();

// Timings of the test, put back afterwards.
class TimingsScope {
public:
    TimingsScope() : m_saved(timings()) {}
    ~TimingsScope() { timings() = m_saved; }

private:
    Timings m_saved;
};

// Every log line while it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    const QList<Log>& lines() const { return m_lines; }
    bool contains(const QString& text, std::optional<LogLevel> level = std::nullopt) const;
    int count(const QString& text) const;

private:
    QList<Log> m_lines;
};

class RecordingListener : public CoreEventListener {
public:
    void onLog(const Log& log) override { logs.push_back(log); }
    void onDelay(const Delay& delay) override { delays.push_back(delay); }
    void onRequest(const TrackerInfo& info) override { requests.push_back(info); }
    void onLoaded(const QString& name) override { loaded.push_back(name); }
    void onCrash(const QString& message) override { crashes.push_back(message); }

    std::vector<Log> logs;
    std::vector<Delay> delays;
    std::vector<TrackerInfo> requests;
    std::vector<QString> loaded;
    std::vector<QString> crashes;
};

// Environment switches for the cores started meanwhile.
class EnvScope {
public:
    EnvScope(std::initializer_list<std::pair<const char*, QByteArray>> values);
    ~EnvScope();

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// Settings whose helper service is absent: nothing listens on its port.
CoreLinkSettings noHelperSettings();

// A core service of its own, with the events it raises recorded. It is
// destroyed (core shut down, pipe closed) when the test ends.
class ServiceUnderTest {
public:
    explicit ServiceUnderTest(CoreLinkSettings settings = noHelperSettings(), QString corePath = standinCorePath());
    ~ServiceUnderTest();
    CoreService& operator*() { return *service; }
    CoreService* operator->() { return service.get(); }
    // Starts the core and waits for it.
    void startCore();

    CoreEventManager events;
    RecordingListener listener;
    std::unique_ptr<CoreService> service;
};

// An executable shell script in the test's temporary folder.
QString writeScript(const QString& name, const QString& body);

// A core played by the test: connects to the app's server and speaks raw frames.
class FakeCore {
public:
    explicit FakeCore(const QString& serverName);
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void send(const Json& message);
    void sendRaw(const QByteArray& payload);
    // The requests received so far, and a wait for the first one of a method not waited for yet.
    const QList<Json>& requests() const { return m_requests; }
    std::optional<Json> waitRequest(const QString& method, std::chrono::milliseconds timeout = 5s);
    // Answers `request` with `data`.
    void reply(const Json& request, const Json& data, int code = 0);
    void close() { m_socket.disconnectFromServer(); }
    QLocalSocket& socket() { return m_socket; }

private:
    QLocalSocket m_socket;
    FrameDecoder m_decoder;
    QList<Json> m_requests;
    std::set<std::string> m_taken;
};

}  // namespace vantrel::test
