#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "frame/frame_codec.h"

// The stand-in's end of the core link: connects to the app's server, reads
// framed requests and writes framed replies and events, and keeps the journal.

namespace standin {

using Json = nlohmann::ordered_json;

class CoreLink : public QObject {
public:
    // `journalPath` empty: no journal.
    CoreLink(const QString& serverName, const QString& journalPath, QObject* parent = nullptr);

    // Tries to connect until `timeoutMs` has passed; `onConnected` or `onGaveUp` follows.
    void connectWithRetry(int timeoutMs);

    // `inFlight`: requests of this method received and not yet answered,
    // this one included; the journal records it with the reply.
    void sendReply(const std::string& method, const Json& data, const Json& id, int code = 0, int inFlight = 0);
    void sendEvent(const std::string& type, const Json& data);
    // Writes out everything queued (before the process ends on purpose).
    void flush();

    std::function<void()> onConnected;
    std::function<void()> onGaveUp;
    std::function<void()> onDisconnected;
    std::function<void(const Json& request)> onRequest;

private:
    void tryConnect();
    void onData();
    void send(const Json& message);
    void journal(Json entry);

    QString m_serverName;
    QLocalSocket m_socket;
    QTimer m_retry;
    QElapsedTimer m_sinceStart;
    int m_timeoutMs = 0;
    bool m_wasConnected = false;
    vantrel::FrameDecoder m_decoder;
    QFile m_journal;
};

}  // namespace standin
