#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QTimer>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/start_up_error.h"
#include "common/app_path.h"
#include "common/log.h"
#include "common/timings.h"
#include "core/platform_services.h"
#include "database/database.h"
#include "platform/deep_link_server.h"
#include "platform/exit_requests.h"
#include "platform/single_instance_lock.h"
#include "preferences/preferences.h"
#include "preferences/keychain_secret_store.h"
#include "shell/system_action.h"
#include "views/support/support_services.h"

using namespace vantrel;

namespace {

QCoro::Task<> startAndMark(AppRoot& root, int version, bool& started) {
    auto starting = root.start(version);
    co_await std::move(starting);
    started = true;
}

// A termination signal or the end of the session: the orderly exit, so the
// core stops and the system proxy is cleared. Before the app stands (or on
// the error screen) nothing of it needs putting back.
QCoro::Task<> exitApp(AppRoot& root, const bool& started) {
    if (!started) {
        QCoreApplication::exit(0);
        co_return;
    }
    auto exiting = root.systemAction().handleExit();
    co_await std::move(exiting);
}

QCoro::Task<> flushThenQuit(AppRoot& root, QEventLoop& loop, bool& done) {
    auto flushing = root.flushSaves();
    co_await std::move(flushing);
    done = true;
    loop.quit();
}

// The event loop ended without the exit (a quit from somewhere else): a
// change still waiting to be saved is written before the process ends,
// within the exit's time limit.
void flushBeforeTheEnd(AppRoot& root) {
    QEventLoop loop;
    bool done = false;
    auto flushing = flushThenQuit(root, loop, done);
    if (done) return;
    QTimer::singleShot(timings().exitFallback, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    registerPlugins();
    setApplicationIdentity();
    prepareSupportWebView();
    // QApplication (not QGuiApplication): the tray icon needs the widgets module.
    QApplication app(argc, argv);
    // The app lives on in the tray with its window hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before any store or database is touched: a second start hands its link
    // to the running app and ends.
    const QString link = DeepLinkServer::linkFromArguments(QCoreApplication::arguments());
    if (!singleInstanceLock().acquire()) {
        if (!link.isEmpty() && !DeepLinkServer::forward(link, int(timings().linkForwardTimeout.count())))
            appLog(QStringLiteral("the running app did not take the link"), LogLevel::warning);
        return 0;
    }
    deepLinkServer().listen();
    deepLinkServer().addLink(link);

    setApplicationStyle();
    QQmlApplicationEngine engine;
    KeychainSecretStore secrets;
    installPreferences(std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets));
    {
        AppRoot root(engine, db::database(), preferences());
        root.armHardExit = [] {
            // Ends the process even when the event loop is stuck in a step of the exit.
            std::thread([delay = timings().exitFallback] {
                std::this_thread::sleep_for(delay + std::chrono::milliseconds(500));
                std::_Exit(0);
            }).detach();
        };
        bool started = false;
        exitRequests().listen([&root, &started] { return exitApp(root, started); });
        AppRoot* app = &root;
        const int version = systemOps().version();
        auto running = runStartUp([app, version, &started] { return startAndMark(*app, version, started); }, engine,
                                  db::database());
        const int code = QApplication::exec();
        exitRequests().listen({});
        if (started) flushBeforeTheEnd(root);
        if (code != 0) return code;
    }
    return 0;
}
