#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <nlohmann/json.hpp>

#include "frame/frame_codec.h"

// The app's side of the core link, as small as a test needs: a local server
// the stand-in core connects to, framed requests out, replies and events in.

namespace vantrel::test {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

QString standinCorePath();
// A port that was free a moment ago.
quint16 freeTcpPort();

class CoreHarness {
public:
    CoreHarness();
    ~CoreHarness();

    QString serverName() const { return m_server.fullServerName(); }
    QString homeDir() const { return m_home; }

    // Starts the stand-in with extra environment switches.
    void start(const QList<std::pair<QString, QString>>& env = {});
    bool waitConnected(std::chrono::milliseconds timeout = 5s);
    // Starts and connects; most tests begin with this.
    void startConnected(const QList<std::pair<QString, QString>>& env = {});
    // startConnected, then initClash with the home folder.
    void startInitialised(const QList<std::pair<QString, QString>>& env = {});

    // Sends a request and waits for its whole reply message; none when none came in time.
    std::optional<Json> tryRequest(const std::string& method, const Json& data = nullptr,
                                   std::chrono::milliseconds timeout = 5s);
    // The reply's "data"; fails the test when no reply came.
    Json request(const std::string& method, const Json& data = nullptr, std::chrono::milliseconds timeout = 5s);
    // A record sent the app's way: its JSON text inside "data".
    Json requestRecord(const std::string& method, const Json& record, std::chrono::milliseconds timeout = 5s);

    void sendRaw(const QByteArray& bytes);
    void sendMessage(const Json& message);

    // Events received so far (whole messages), and a wait for one of a type.
    const QList<Json>& events() const { return m_events; }
    std::optional<Json> waitEvent(const std::string& type, std::chrono::milliseconds timeout = 5s);

    // Writes the home's config.yaml and applies it.
    Json setupConfig(const std::string& yaml, const Json& selectedMap = Json::object());

    bool isConnected() const { return m_socket && m_socket->state() == QLocalSocket::ConnectedState; }
    void disconnectCore();
    QProcess& process() { return m_process; }
    bool waitExit(std::chrono::milliseconds timeout = 5s);

private:
    void onData();

    QLocalServer m_server;
    QPointer<QLocalSocket> m_socket;
    vantrel::FrameDecoder m_decoder;
    QProcess m_process;
    QString m_home;
    QList<Json> m_replies;
    QList<Json> m_events;
    int m_counter = 0;
};

}  // namespace vantrel::test
