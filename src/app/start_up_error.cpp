/*
 * Turns a failed start-up into an error screen and, when the database is broken, into another
 * attempt. runStartUp awaits the start it is given; an exception becomes text and a stack trace,
 * and the screen is loaded into the same engine. The screen's window takes over the recovery
 * object and the notice, so the coroutine watches the recovery through a QPointer and ends once it
 * is gone. After a successful move the windows are closed and the loop runs the start again.
 */
#include "app/start_up_error.h"

#include <typeinfo>
#include <utility>

#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "errors/errors.h"
#include "common/log.h"
#include "database/database.h"
#include "providers/global_state.h"


#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

namespace vantrel {

namespace {

// With glibc the mangled name is made readable: "St13runtime_error" becomes "std::runtime_error".
// When demangling fails, or on other platforms, the raw name is returned.
QString typeName(const std::type_info& type) {
#if defined(__GLIBC__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        QString name = QString::fromUtf8(demangled);
        // __cxa_demangle allocates with malloc, so the buffer goes back through free, not delete.
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromUtf8(type.name());
}

QString currentStackTrace() {
#if defined(__GLIBC__)
    // At most 64 frames are kept; the outer ones of a deeper stack are cut off.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i).arg(symbols ? QString::fromUtf8(symbols[i]) : QStringLiteral("?"));
    // backtrace_symbols returns one malloc'ed block that holds the pointers and the texts, so a
    // single free is enough. When it is null, each line shows "?" and the free does nothing.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("(no stack trace on this platform)");
#endif
}

}  // namespace

// Rethrows the error to sort it by type, so it must not be null. Handlers are tried in order: the
// database error stands before the general one, because only its branch sets the flag that makes
// runStartUp offer a recovery.
StartUpError describeStartUpError(std::exception_ptr error) {
    StartUpError result;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const db::BrokenDatabaseError& e) {
        result.error = typeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        result.brokenDatabase = true;
    } catch (const std::exception& e) {
        result.error = typeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        result.error = QStringLiteral("unknown error");
    }
    // The throwing frames are already unwound here, so the trace shows the way to this call, not
    // to the throw.
    result.stackTrace = currentStackTrace();
    return result;
}

void StartUpRecovery::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged();
}

void StartUpRecovery::setFailure(const QString& failure) {
    if (m_failure == failure) return;
    m_failure = failure;
    emit failureChanged();
}

// A request made while busy is dropped, not queued: runStartUp listens for the signal only between
// two moves.
void StartUpRecovery::moveAside() {
    if (!m_busy) emit moveAsideRequested();
}

ScreenNotice::ScreenNotice(std::chrono::milliseconds duration, QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    // A single-shot timer is already inactive when it emits timeout, so shown() reads false by the
    // time this signal arrives.
    connect(&m_timer, &QTimer::timeout, this, &ScreenNotice::shownChanged);
}

void ScreenNotice::show() {
    const bool was = shown();
    // Restarts a running timer. With 2000 ms, a second call after 1500 ms keeps the notice up
    // until 3500 ms, and no signal is sent because shown() stays true.
    m_timer.start();
    if (!was) emit shownChanged();
}

namespace {

void closeWindows(QQmlApplicationEngine& engine) {
    for (QObject* root : engine.rootObjects()) {
        if (auto* window = qobject_cast<QQuickWindow*>(root)) {
            // Going away on the app's own account is not the user closing it.
            delete window->findChild<QObject*>(QStringLiteral("endOnClose"), Qt::FindDirectChildrenOnly);
            window->hide();
            // Deletion waits for the event loop, so the window and its children outlive this call.
            window->deleteLater();
        }
    }
}

// Ends the app when the user closes the window it watches.
class EndOnClose : public QObject {
public:
    // The window is the parent, so the filter dies with it. The object name is how closeWindows
    // finds and removes it.
    explicit EndOnClose(QObject* window) : QObject(window) { setObjectName(QStringLiteral("endOnClose")); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) QCoreApplication::exit(1);
        // False lets the close event go on to the window.
        return false;
    }
};

// How long "copied" stays on the error screen.
constexpr std::chrono::milliseconds kCopiedNoticeTime{2000};

// Queued: before the event loop runs, an exit would be lost.
void exitSoon(int code) {
    QTimer::singleShot(0, QCoreApplication::instance(), [code] { QCoreApplication::exit(code); });
}

}  // namespace

// Takes over `recovery` whatever happens: the window becomes its parent, or it is deleted here
// when the screen does not load.
bool showInitErrorScreen(QQmlApplicationEngine& engine, const StartUpError& error, StartUpRecovery* recovery) {
    closeWindows(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    auto* notice = new ScreenNotice(kCopiedNoticeTime);
    engine.setInitialProperties({{QStringLiteral("errorText"), error.error},
                                 {QStringLiteral("stackTrace"), error.stackTrace},
                                 {QStringLiteral("brokenDatabase"), error.brokenDatabase},
                                 {QStringLiteral("recovery"), QVariant::fromValue<QObject*>(recovery)},
                                 {QStringLiteral("notice"), QVariant::fromValue<QObject*>(notice)}});
    // Closed windows may still be in the list until they are deleted, so success is measured as
    // growth, not as a list that is not empty.
    const int before = int(engine.rootObjects().size());
    engine.load(QUrl(QStringLiteral("qrc:/Vantrel/InitErrorScreen.qml")));
    // Later loads (the app, after a retry) take none of these.
    engine.setInitialProperties({});
    if (int(engine.rootObjects().size()) <= before) {
        delete recovery;
        delete notice;
        return false;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constLast());
    if (recovery) recovery->setParent(window);
    notice->setParent(window);
    // Nothing else of the app runs, so closing the screen is the end.
    if (window) window->installEventFilter(new EndOnClose(window));
    return true;
}

// `engine` and `database` are held by reference across every suspension, so both must outlive the
// task. `start` is copied into it and may be called more than once.
QCoro::Task<> runStartUp(std::function<QCoro::Task<>()> start, QQmlApplicationEngine& engine, db::Database& database) {
    while (true) {
        std::exception_ptr failure;
        try {
            auto starting = start();
            co_await std::move(starting);
            co_return;
        } catch (...) {
            // A handler may not contain co_await, so the error is kept and dealt with after the
            // try block.
            failure = std::current_exception();
        }
        try {
            std::rethrow_exception(failure);
        } catch (const StartDeclined&) {
            // A declined start is no failure: no error screen, and exit code 0.
            exitSoon(0);
            co_return;
        } catch (...) {
        }
        const StartUpError error = describeStartUpError(failure);
        QPointer<StartUpRecovery> recovery = error.brokenDatabase ? new StartUpRecovery : nullptr;
        if (!showInitErrorScreen(engine, error, recovery)) {
            exitSoon(1);
            co_return;
        }
        if (!recovery) co_return;  // the screen stays until the user closes it

        // The user decides; a move that fails is said on the screen and may be tried again.
        bool moved = false;
        while (!moved && recovery) {
            auto asked = qCoro(recovery.data(), &StartUpRecovery::moveAsideRequested);
            co_await std::move(asked);
            // The user may have closed the screen during the wait, which deletes the recovery. The
            // same holds for the move below, hence the check before each use.
            if (!recovery) co_return;
            recovery->setBusy(true);
            try {
                auto moving = database.moveAside();
                const QString kept = co_await std::move(moving);
                appLog(QStringLiteral("the database that could not be used is kept as ") + kept, LogLevel::warning);
                moved = true;
            } catch (const std::exception& e) {
                // `moved` stays false, so the loop waits for the next request.
                if (recovery) recovery->setFailure(errorText(e));
            }
            if (recovery) recovery->setBusy(false);
        }
        if (!moved) co_return;
        // Takes the close filter away along with the error screen, so the retry does not end the
        // app.
        closeWindows(engine);
    }
}

}  // namespace vantrel
