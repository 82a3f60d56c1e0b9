#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QString>

class QAbstractNativeEventFilter;
class QSocketNotifier;

namespace vantrel {

// Requests from outside the app to end it, which the app answers with its
// orderly exit (the core stopped, the system proxy cleared) instead of
// leaving both behind: on Linux the signals SIGTERM, SIGINT and SIGHUP, which
// would otherwise end the process on the spot; on Windows the end of the
// user's session, after which the process is ended as soon as it answered,
// so that request waits for the exit (at most the exit fallback).
class ExitRequests : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>()>;

    ExitRequests();
    ~ExitRequests() override;

    // Starts listening; every request runs `handler` on this thread. Later
    // calls only replace the handler.
    void listen(Handler handler);
    bool isListening() const { return m_listening; }

    // A request arrived from `source` (for the log); with `wait`, returns only
    // once the handler finished or the exit fallback passed.
    void request(const QString& source, bool wait = false);

private:
    void readSignals();

    Handler m_handler;
    bool m_listening = false;
    std::unique_ptr<QSocketNotifier> m_signals;
    std::unique_ptr<QAbstractNativeEventFilter> m_sessionEnd;
};

ExitRequests& exitRequests();

}  // namespace vantrel
