/*
 * Carries out the exit, the tray's switches and small state updates as coroutines and provider
 * changes. The exit starts the settings flush, the proxy reset and the tray removal together, then
 * closes the window, ends the core and ends the process, with a timer as fallback. The switches
 * only change the settings providers. ThemeAction puts brightness and view size into state after
 * the next frame.
 */
#include "shell/system_action.h"

#include <exception>

#include <QCoroFuture>
#include <QCoroTimer>

#include "common/log.h"
#include "common/task.h"
#include "common/timings.h"
#include "platform/system_proxy.h"
#include "shell/tray.h"
#include "shell/window_service.h"

namespace vantrel {

SystemAction::SystemAction(SettingsProviders& settings, AppStateProviders& app,
                           const Readable<TrayState>& trayStateProvider, Services services)
    : m_settings(settings), m_app(app), m_trayState(trayStateProvider), m_services(std::move(services)) {}

QCoro::Task<> SystemAction::handleExit() {
    // One exit per run: a later request (the tray, a signal, the end of the
    // session) waits for the one under way.
    if (m_exitDone) {
        const QFuture<void> exiting = m_exitDone->future();
        if (!exiting.isFinished()) co_await exiting;
        co_return;
    }
    const auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Set before the first co_await, so a second request arriving while this one is suspended
    // finds it and waits.
    m_exitDone = done;
    if (!m_exitFallback) {
        m_exitFallback = std::make_unique<QTimer>();
        m_exitFallback->setSingleShot(true);
        // Captures a copy of the function, not this object, so the callback depends on no member.
        QObject::connect(m_exitFallback.get(), &QTimer::timeout, [exit = m_services.exitProcess] {
            if (exit) exit();
        });
        m_exitFallback->start(timings().exitFallback);
        if (m_services.armHardExit) m_services.armHardExit();
    }
    std::exception_ptr error;
    try {
        // All run together: a failing system-proxy reset still removes the
        // tray, and neither holds back the last save of the settings.
        std::optional<QCoro::Task<>> flushing;
        // A QCoro task starts running when it is called, so these optionals hold work already
        // under way; awaiting them one after another below only collects the results.
        std::optional<QCoro::Task<std::optional<bool>>> stopping;
        std::optional<QCoro::Task<>> removing;
        std::exception_ptr first;
        if (m_services.flushSaves) {
            // The call itself can throw before there is a task to await; catching it here lets the
            // other steps still start.
            try {
                flushing.emplace(m_services.flushSaves());
            } catch (...) {
                first = std::current_exception();
            }
        }
        if (m_services.proxy) {
            try {
                stopping.emplace(m_services.proxy->stopProxy());
            } catch (...) {
                first = std::current_exception();
            }
        }
        if (m_services.tray) removing.emplace(m_services.tray->destroy());
        if (stopping) {
            try {
                co_await std::move(*stopping);
            } catch (...) {
                first = std::current_exception();
            }
        }
        if (removing) co_await std::move(*removing);
        if (flushing) {
            try {
                co_await std::move(*flushing);
            } catch (...) {
                // A flush error is kept only when nothing failed earlier, so a proxy error is the
                // one reported.
                if (!first) first = std::current_exception();
            }
        }
        // Held back until the flush has been awaited. It leads to the outer catch, past the window
        // and core steps, and the process is still ended below.
        if (first) std::rethrow_exception(first);
        if (m_services.window) {
            auto closing = m_services.window->close();
            co_await std::move(closing);
        }
        if (m_services.destroyCore) {
            auto destroying = m_services.destroyCore();
            co_await std::move(destroying);
        }
        appLog(QStringLiteral("exit"));
    } catch (...) {
        error = std::current_exception();
    }
    if (m_services.exitProcess) m_services.exitProcess();
    // Releases the requests waiting at the top, should exitProcess return. It comes before the
    // rethrow so they are released after a failure too; the error itself reaches only the first
    // caller.
    done->finish();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> SystemAction::handleBackOrExit() {
    if (m_app.backBlockProvider()) co_return;
    if (m_settings.appSettingProvider().minimizeOnExit) {
        if (m_services.saveConfig) {
            auto saving = m_services.saveConfig(m_settings.configProvider());
            // The save is awaited before the window is hidden, and its bool result isn't looked
            // at.
            co_await std::move(saving);
        }
        if (m_services.window) {
            auto hiding = m_services.window->hide();
            co_await std::move(hiding);
        }
        co_return;
    }
    auto exiting = handleExit();
    co_await std::move(exiting);
}

void SystemAction::updateTray() {
    if (!m_services.tray || m_trayPending) return;
    // Drawn from the event loop: a language change reaches the tray state
    // before the new texts are loaded, and a burst of changes draws once.
    m_trayPending = true;
    QTimer::singleShot(0, &m_calls, [this] {
        // Cleared before the state is read, so a change made during the redraw can queue another.
        // The state is taken now, not when updateTray() was called, and so includes the whole
        // burst.
        m_trayPending = false;
        spawn(m_services.tray->update(m_trayState.get()), QStringLiteral("update tray"));
    });
}

void SystemAction::updateSystemProxy() {
    // The flip happens inside update(), on the value handed to it, so no earlier copy of the
    // settings is written back.
    m_settings.networkSettingProvider.update([](NetworkProps props) {
        props.systemProxy = !props.systemProxy;
        return props;
    });
}

void SystemAction::updateTun() {
    m_settings.patchClashConfigProvider.update([](PatchClashConfig config) {
        config.tun.enable = !config.tun.enable;
        return config;
    });
}

void SystemAction::updateAutoLaunch() {
    m_settings.appSettingProvider.update([](AppSettingProps props) {
        props.autoLaunch = !props.autoLaunch;
        return props;
    });
}

QCoro::Task<> SystemAction::updateVisible() {
    if (!m_services.window) co_return;
    auto asking = m_services.window->isVisible();
    // The choice between hiding and showing rests on the answer awaited here, not on a flag kept
    // in this class.
    const bool visible = co_await std::move(asking);
    auto changing = visible ? m_services.window->hide() : m_services.window->show();
    co_await std::move(changing);
}

QCoro::Task<> SystemAction::updateLocalIp() {
    // No value marks the address as being looked up; after the delay it becomes a string, empty
    // when there is no lookup service.
    m_app.localIpProvider.set(std::nullopt);
    co_await QCoro::sleepFor(timings().localIpRefreshDelay);
    m_app.localIpProvider.set(m_services.localIpAddress ? m_services.localIpAddress() : QString());
}

ThemeAction::ThemeAction(AppStateProviders& app, std::function<Brightness()> platformBrightness,
                         std::function<void(std::function<void()>)> afterNextFrame)
    : m_app(app), m_platformBrightness(std::move(platformBrightness)), m_afterNextFrame(std::move(afterNextFrame)) {}

void ThemeAction::updateBrightness() {
    AppStateProviders* app = &m_app;
    auto read = m_platformBrightness;
    // Captures the state's pointer and a copy of the reader instead of this object, so the
    // callback may outlive ThemeAction but not the app state. The brightness is read when the
    // callback runs, while updateViewSize() passes on the size it was called with.
    m_afterNextFrame([app, read] { app->systemBrightnessProvider.set(read()); });
}

void ThemeAction::updateViewSize(QSizeF size) {
    AppStateProviders* app = &m_app;
    m_afterNextFrame([app, size] { app->viewSizeProvider.set(size); });
}

}  // namespace vantrel
