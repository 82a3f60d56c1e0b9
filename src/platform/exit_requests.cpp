/*
 * Turns outside demands to end the process into runs of one handler coroutine. On Linux a signal
 * becomes a byte in a socket pair, whose notifier wakes readSignals() on the event loop; on
 * Windows a native event filter catches the end of the session. Both paths meet in request(),
 * which only logs until listen() has set a handler. The socket pair and signal handlers belong to
 * the whole process, so two listening instances would disturb each other.
 */
#include "platform/exit_requests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "common/log.h"
#include "common/task.h"
#include "common/timings.h"

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vantrel {

namespace {

// Taking the handler by value keeps it, with anything it captured, in this coroutine's frame while
// its task runs. onDone is called on failure too, so a waiting request() need not sit out the
// fallback time; the exception then goes on to the caller.
QCoro::Task<> runHandler(ExitRequests::Handler handler, std::function<void()> onDone) {
    try {
        auto running = handler();
        co_await std::move(running);
    } catch (...) {
        onDone();
        throw;
    }
    onDone();
}

#ifdef Q_OS_LINUX
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing: it only writes the signal's number
// here, and the UI thread reads it from the other end.
int g_signalPipe[2] = {-1, -1};

void onSignal(int number) {
    // write() may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char byte = char(number);
    // The socket does not block: with a full buffer the byte is lost, but those already queued
    // still cause a request.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

QString signalName(int number) {
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(number);
    }
}
#endif

#ifdef Q_OS_WIN
// Windows ends the process soon after WM_ENDSESSION is answered, so the
// answer waits for the exit.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(ExitRequests& requests) : m_requests(requests) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // Only for this event type does the message pointer refer to a MSG.
        if (eventType != "windows_generic_MSG") return false;
        const auto* msg = static_cast<const MSG*>(message);
        // Every top-level window gets it; one exit is enough.
        if (msg->message == WM_ENDSESSION && msg->wParam && !m_ended) {
            // Set before the call, because the event loop inside request() can deliver the same
            // message for another window.
            m_ended = true;
            m_requests.request(QStringLiteral("end of session"), true);
        }
        return false;
    }

private:
    ExitRequests& m_requests;
    bool m_ended = false;
};
#endif

}  // namespace

ExitRequests::ExitRequests() = default;

ExitRequests::~ExitRequests() {
#ifdef Q_OS_LINUX
    if (m_signals) {
        // The default actions come back first, so no handler writes to a closed descriptor; the
        // notifier goes before the descriptor it watches.
        for (const int number : kSignals) ::signal(number, SIG_DFL);
        m_signals.reset();
        for (int& fd : g_signalPipe) {
            ::close(fd);
            fd = -1;
        }
    }
#endif
    if (m_sessionEnd && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_sessionEnd.get());
}

void ExitRequests::listen(Handler handler) {
    m_handler = std::move(handler);
    if (m_listening) return;
    m_listening = true;
#ifdef Q_OS_LINUX
    // Non-blocking ends let readSignals() drain the socket until a read fails, and close-on-exec
    // keeps both ends out of programs the app starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        appLog(QStringLiteral("termination signals end the app without its exit: ") + qt_error_string(errno),
               LogLevel::warning);
        return;
    }
    // The handlers are installed last, once the pair and its reader exist to receive what they
    // write.
    m_signals = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    connect(m_signals.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) ::sigaction(number, &action, nullptr);
#endif
#ifdef Q_OS_WIN
    m_sessionEnd = std::make_unique<SessionEndFilter>(*this);
    QCoreApplication::instance()->installNativeEventFilter(m_sessionEnd.get());
#endif
}

void ExitRequests::readSignals() {
#ifdef Q_OS_LINUX
    // A burst of signals is one request.
    char byte = 0;
    int last = 0;
    while (::read(g_signalPipe[1], &byte, 1) == 1) last = byte;
    // The last signal names the request: SIGTERM followed by SIGINT before the read gives one
    // request from "SIGINT".
    if (last) request(signalName(last));
#endif
}

void ExitRequests::request(const QString& source, bool wait) {
    appLog(QStringLiteral("exit requested: ") + source);
    if (!m_handler) return;
    QEventLoop loop;
    auto finished = std::make_shared<bool>(false);
    // The handler may finish after the fallback has ended this function. The guarded pointer is
    // null by then, and the shared flag is still valid.
    QPointer<QEventLoop> waiting(&loop);
    std::function<void()> onDone = [finished, waiting] {
        *finished = true;
        if (waiting) waiting->quit();
    };
    spawn(runHandler(m_handler, std::move(onDone)), QStringLiteral("exit"));
    // A handler that finished without suspending has already called quit(), which has no effect on
    // a loop not yet running, so exec() would wait for the whole fallback.
    if (!wait || *finished) return;
    QTimer::singleShot(timings().exitFallback, &loop, &QEventLoop::quit);
    loop.exec();
}

ExitRequests& exitRequests() {
    static ExitRequests* instance = new ExitRequests();  // lives for the process, like its signal handlers
    return *instance;
}

}  // namespace vantrel
