#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QPromise>
#include <QSizeF>
#include <QTimer>

#include "models/config.h"
#include "models/shell_states.h"
#include "providers/app_state_providers.h"
#include "providers/settings_providers.h"

namespace vantrel {

class ProxyChannel;
class Tray;
class Window;

// The app's own life on the desktop: the orderly exit, what closing the window
// means, the switches of the tray and the hot keys, showing and hiding the
// window, redrawing the tray and re-reading the local address. Missing
// platform services (none given) are skipped.
class SystemAction {
public:
    struct Services {
        ProxyChannel* proxy = nullptr;
        Tray* tray = nullptr;
        Window* window = nullptr;
        // Preferences.saveConfig.
        std::function<QCoro::Task<bool>(Config)> saveConfig;
        // Writes every change still waiting for its debounce (the settings,
        // start at login): the process ends right after.
        std::function<QCoro::Task<>()> flushSaves;
        // CoreController.destroy.
        std::function<QCoro::Task<>()> destroyCore;
        // System.exit: ends the process (code 0).
        std::function<void()> exitProcess;
        // A last guard, armed when the exit begins: ends the process even
        // when the event loop no longer runs.
        std::function<void()> armHardExit;
        std::function<QString()> localIpAddress;
    };

    SystemAction(SettingsProviders& settings, AppStateProviders& app, const Readable<TrayState>& trayStateProvider,
                 Services services);

    // Ends the process, at the latest after the exit fallback even when a step hangs.
    QCoro::Task<> handleExit();
    // Hides to the tray (saving the settings first) when `minimizeOnExit` is on,
    // else exits; nothing while a view blocks back.
    QCoro::Task<> handleBackOrExit();
    void updateTray();
    void updateSystemProxy();
    void updateTun();
    void updateAutoLaunch();
    QCoro::Task<> updateVisible();
    QCoro::Task<> updateLocalIp();

private:
    SettingsProviders& m_settings;
    AppStateProviders& m_app;
    const Readable<TrayState>& m_trayState;
    Services m_services;
    std::unique_ptr<QTimer> m_exitFallback;
    std::shared_ptr<QPromise<void>> m_exitDone;  // the exit under way
    bool m_trayPending = false;
    QObject m_calls;  // queued calls die with this object
};

// Copies two facts of the platform into state after the frame they were seen in.
class ThemeAction {
public:
    // `afterNextFrame` runs its callback once the next frame has been drawn.
    ThemeAction(AppStateProviders& app, std::function<Brightness()> platformBrightness,
                std::function<void(std::function<void()>)> afterNextFrame);

    void updateBrightness();
    void updateViewSize(QSizeF size);

private:
    AppStateProviders& m_app;
    std::function<Brightness()> m_platformBrightness;
    std::function<void(std::function<void()>)> m_afterNextFrame;
};

}  // namespace vantrel
