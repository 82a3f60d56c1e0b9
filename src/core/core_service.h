#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "core/async_lock.h"
#include "core/core_event_manager.h"
#include "core/core_handler_interface.h"
#include "core/helper_client.h"
#include "core/ipc_core_transport.h"
#include "core/request_table.h"
#include "platform/ipc_server.h"

namespace vantrel {

// Where the core link finds the helper service and how it knows the core.
struct CoreLinkSettings {
    quint16 helperPort = 47890;
    // SHA-256 of the core executable (lower-case hex) the helper must report;
    // a build setting.
    QString expectedCoreDigest = builtInCoreDigest();

    static QString builtInCoreDigest();
};

// The app's client of the proxy core: numbers requests, matches replies to
// them, passes events on, and starts and stops the core process, through the
// helper service or as a child.
class CoreService : public CoreHandlerInterface {
    Q_OBJECT
public:
    // Starts the pipe server at once; no core is started.
    CoreService(QString pipeName, std::unique_ptr<IpcServer> server, CoreEventManager& events,
                CoreLinkSettings settings = {}, QString corePath = {});
    ~CoreService() override;

    QFuture<void> completer() const override { return m_transport.connected(); }
    QCoro::Task<CoreReply> invoke(ActionMethod method, Json data, std::optional<Millis> timeout) override;

    // Starts the core; while a start runs, every call gives that same start.
    // It completes once the core connected or the crash event was raised.
    QFuture<void> start();
    QCoro::Task<QString> preload() override;
    QCoro::Task<bool> shutdown(bool wait) override;
    QCoro::Task<bool> destroy() override;

    // Whether the core can be started with administrator rights. The
    // process-wide service asks the platform (the helper service's status,
    // then its ping); one built without it asks only the helper's ping.
    void setCheckIsAdmin(std::function<QCoro::Task<bool>()> check) { m_checkIsAdmin = std::move(check); }

    // What the core is given on its command line: the pipe to connect to.
    QString coreArgument() const { return m_transport.coreArgument(); }
    // The pipe server listens and the core's messages are heard.
    bool isServing() const { return m_serving; }
    // Ids of the requests waiting for their replies.
    QStringList pendingIds() const { return m_requests.ids(); }

private:
    // The core's messages as one UTF-8 stream: a character split across two
    // messages is joined.
    class StreamDecoder : public QStringDecoder {
    public:
        StreamDecoder() : QStringDecoder(QStringDecoder::Utf8) {}
        bool holdsPartialCharacter() const { return state.remainingChars != 0; }
    };

    QCoro::Task<> _initServer();
    void onMessage(const QByteArray& bytes);
    bool takeReply(const QByteArray& bytes);
    QCoro::Task<> handleMessage(QString text);
    void handleResult(ActionResult result);
    QCoro::Task<> sendWhenConnected(QByteArray text, std::string id, Millis limit);
    void _handleInvokeCrashEvent();
    void _clearCompleter();
    QCoro::Task<> runStart(std::shared_ptr<QPromise<void>> promise);
    QCoro::Task<> _startImpl();
    QCoro::Task<> waitForCore(QProcess* process);
    QCoro::Task<bool> _shutdownImpl(bool wait);
    void logStandardError(QProcess* process);
    void retire(std::unique_ptr<QProcess> process);

    IPCCoreTransport m_transport;
    CoreEventManager& m_events;
    HelperClient m_helper;
    QString m_corePath;
    std::function<QCoro::Task<bool>()> m_checkIsAdmin;
    std::shared_ptr<QPromise<bool>> m_disconnect;
    RequestTable m_requests;
    std::unique_ptr<QProcess> m_process;
    AsyncLock m_lock;
    std::shared_ptr<QPromise<void>> m_startInFlight;
    StreamDecoder m_utf8;
    bool m_serving = false;
};

// Reads one message of the core; texts of 51,200 characters or more are
// decoded in a background worker. Raises a FormatError or ArgumentError for
// anything but a readable reply.
QCoro::Task<ActionResult> decodeActionResult(QString text);

CoreService& coreService();

}  // namespace vantrel
