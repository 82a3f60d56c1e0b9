#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QStringList>

#include "common/value_tuples.h"
#include "shell/qml/shell_bridge.h"
#include "state/cell.h"
#include "state/computed.h"

namespace vantrel {

namespace db {
class Database;
}
class AppActions;
class AppContainer;
struct AppLink;
class AppStateManager;
class ConnectivityManager;
class ConnectivityService;
class HotKeyManager;
class LinkManager;
class MarlowenSession;
class Measure;
class NetworkDetection;
class Permissions;
class Preferences;
class ProfileAutoUpdateTimer;
class ProxyChannel;
class ProxyManager;
class Request;
class ShellActions;
class ShellStartHooks;
class SilentUpdateCheck;
class WinInstaller;
class InstallerVerifier;
class InstallerLauncher;
class SystemAction;
class ThemeAction;
class TrayManager;
class HomeServices;
class IconImages;
class VantrelHttpOverrides;
class WindowManager;

// The running app below the state container: it finishes the start-up, builds
// the chain of managers that ties state to the platform (notices, theme,
// window, tray, hot keys, system proxy, life cycle, core, connectivity), loads
// the window, and runs the orderly end.
class AppRoot : public QObject {
    Q_OBJECT
public:
    AppRoot(QQmlApplicationEngine& engine, db::Database& database, Preferences& preferences,
            QObject* parent = nullptr);
    ~AppRoot() override;

    // What the shell asks of the action layer; the default does nothing harmful.
    void setActions(std::unique_ptr<ShellActions> actions);
    ShellActions& actions() { return *m_actions; }

    // The start-up up to the window: settings, state, window set-up, the
    // process-wide HTTP setting, the managers and the view. Raises what
    // stops the start.
    QCoro::Task<> start(int version);
    // After the first frame: the rest of the start-up, then the profile
    // auto-update timer.
    QCoro::Task<> onFirstFrame();
    // Links are taken from here on (at once when already): the start-up
    // calls it once the core is there, before the proxy starts.
    void listenForLinks();

    // Writes every change still waiting for its debounce: the settings and
    // start at login. The exit runs it; so does main when the event loop
    // ended some other way.
    QCoro::Task<> flushSaves();

    SystemAction& systemAction() { return *m_systemAction; }
    LinkManager& linkManager() { return *m_linkManager; }
    ProfileAutoUpdateTimer& autoUpdateTimer() { return *m_autoUpdateTimer; }
    ConnectivityService& connectivity() { return *m_connectivity; }
    // The service client's sign-in and import; null before start.
    MarlowenSession* marlowen() { return m_marlowen.get(); }
    // Set by main: a guard that ends the process when an exit step hangs the
    // event loop itself (tests leave it unset).
    std::function<void()> armHardExit;
    // Replaces the platform's connectivity source (before start).
    void setConnectivity(std::unique_ptr<ConnectivityService> connectivity);
    // Without the action objects the core is never started (tests of the shell alone).
    void setWithCoreActions(bool withCoreActions) { m_withCoreActions = withCoreActions; }

private:
    // Makes every part below the state container and ties them together,
    // one area after the other (see app_root.cpp).
    void buildChain();
    void wireSystemProxyChannel();
    void wireServiceClient(AppContainer& c);
    void wireGroupIcons();
    void wireUpdateInstaller();
    void wireActions(AppContainer& c);
    void wireShellActions(AppContainer& c);
    void wireTheme(AppContainer& c);
    void wireWindowTrayAndHotKeys(AppContainer& c);
    void wirePageServices(AppContainer& c);
    void wireAppState(AppContainer& c);
    void wireCoreEvents();
    void wireConnectivity(AppContainer& c);
    void wireLinksAndProfileUpdates();
    void teardownChain();
    ShellContext shellContext();
    bool loadWindow();
    // Closes every page above the first one of the main navigator.
    void popToHome();
    void afterNextFrame(std::function<void()> callback);
    // A subscription link: asked about while signed in; otherwise held
    // until the sign-in, and the user told so.
    void takeLink(QString url);
    void onSignInChanged(bool signedIn, bool wasRestoring);
    QCoro::Task<> confirmLink(QString url);
    // Runs `work` once somebody is signed in (at once when so).
    void afterSignIn(std::function<void()> work);
    // An install link whose URL is not http or https: the user is told why nothing happens.
    static void refuseLink(const AppLink& link);

    QQmlApplicationEngine& m_engine;
    // The main window's QML, compiling while the start-up reads the stores.
    QPointer<QObject> m_windowPreload;
    db::Database& m_database;
    Preferences& m_preferences;
    std::unique_ptr<ShellActions> m_actions;
    bool m_actionsGiven = false;
    bool m_withCoreActions = true;
    std::unique_ptr<AppActions> m_appActions;
    std::unique_ptr<ShellStartHooks> m_hooks;
    std::unique_ptr<ProxyChannel> m_proxy;
    std::unique_ptr<ConnectivityService> m_connectivity;
    std::unique_ptr<SystemAction> m_systemAction;
    std::unique_ptr<ThemeAction> m_themeAction;
    std::unique_ptr<LinkManager> m_linkManager;
    QStringList m_heldLinks;  // links that wait for the sign-in
    std::unique_ptr<ProfileAutoUpdateTimer> m_autoUpdateTimer;
    std::shared_ptr<VantrelHttpOverrides> m_httpOverrides;
    std::unique_ptr<Request> m_request;
    std::unique_ptr<MarlowenSession> m_marlowen;
    Subscription m_linkSignInWatch;  // after the session it watches
    std::unique_ptr<IconImages> m_iconImages;
    std::unique_ptr<NetworkDetection> m_networkDetection;
    std::unique_ptr<Permissions> m_permissions;
    Permissions* m_permissionsView = nullptr;  // what the start-up hooks see
    Subscription m_themeSubscription;
    // What waits for a sign-in, and the watch that runs it.
    std::vector<std::function<void()>> m_afterSignIn;
    Subscription m_signInWatch;
    Cell<std::optional<QString>> m_updateVersion;
    std::unique_ptr<SilentUpdateCheck> m_silentUpdateCheck;
    // The update installer outlives the sheet that shows it.
    std::unique_ptr<InstallerVerifier> m_installerVerifier;
    std::unique_ptr<InstallerLauncher> m_installerLauncher;
    std::unique_ptr<WinInstaller> m_winInstaller;
    std::unique_ptr<Computed<VM3<bool, int, bool>>> m_checkIp;
    std::unique_ptr<Measure> m_measure;

    // The chain, outermost first.
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<TrayManager> m_trayManager;
    std::unique_ptr<HotKeyManager> m_hotKeyManager;
    std::unique_ptr<ProxyManager> m_proxyManager;
    std::unique_ptr<AppStateManager> m_appStateManager;
    std::unique_ptr<QObject> m_coreManager;
    std::unique_ptr<HomeServices> m_homeServices;
    std::unique_ptr<ConnectivityManager> m_connectivityManager;
};

}  // namespace vantrel
