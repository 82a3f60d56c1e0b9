#include "app/app_root.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QAbstractButton>
#include <QMessageBox>
#include <QQmlError>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include "common/debounce.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/num_ext.h"
#include "common/task.h"
#include "common/timings.h"
#include "common/utils.h"
#include "core/actions/app_actions.h"
#include "core/actions/core_start_hooks.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/platform_services.h"
#include "database/database.h"
#include "l10n/app_localizations.h"
#include "manager/core_manager.h"
#include "manager/proxy_manager.h"
#include "manager/silent_update_check.h"
#include "marlowen/update/win_installer.h"
#include "platform/installer_launch.h"
#include "views/support/support_models.h"
#include "views/support/support_services.h"
#include "marlowen/service_environment.h"
#include "marlowen/session/marlowen_session.h"
#include "network/http_overrides.h"
#include "network/network_detection.h"
#include "network/request.h"
#include "views/home/home_services.h"
#include "widgets/models/icon_images.h"
#include "common/app_path.h"
#include "platform/auto_launch.h"
#include "platform/connectivity.h"
#include "platform/deep_link_server.h"
#include "platform/freed_memory.h"
#include "platform/hot_key_service.h"
#include "platform/permissions.h"
#include "platform/system_proxy.h"
#include "views/detection/detection_models.h"
#include "platform/wifi_ssid.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "app/first_frame_gate.h"
#include "app/main_window.h"
#include "app/start_timings.h"
#include "shell/app_state_manager.h"
#include "shell/connectivity_manager.h"
#include "shell/hot_key_manager.h"
#include "shell/link_manager.h"
#include "shell/measure.h"
#include "shell/profile_auto_update.h"
#include "shell/qml/shell_bridge.h"
#include "shell/render.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "shell/tray_manager.h"
#include "shell/window_ext_manager.h"
#include "shell/window_manager.h"
#include "shell/window_service.h"

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "0.0.0"
#endif

namespace vantrel {

namespace {

// The service's subscription through its mirrors, as the profile actions take it.
QCoro::Task<std::optional<SubscribeBytes>> fetchServiceSubscription(MarlowenSession* marlowen, QString url) {
    auto fetching = marlowen->api().fetchSubscribeBytes(std::move(url));
    const std::optional<MarlowenSubscription> fetched = co_await std::move(fetching);
    if (!fetched) co_return std::nullopt;
    co_return SubscribeBytes{fetched->bytes, fetched->url};
}

// The home page's ways to the system action, the update check, the action
// layer and the service client.
class AppHomeServices : public HomeServices {
public:
    AppHomeServices(SystemAction& system, const Readable<std::optional<QString>>& updateVersion, AppActions* actions,
                    MarlowenSession* marlowen)
        : m_system(system), m_updateVersion(updateVersion), m_actions(actions), m_marlowen(marlowen) {}

    QCoro::Task<> handleBackOrExit(QWindow*) override { co_await m_system.handleBackOrExit(); }
    QCoro::Task<> manualCheckUpdate() override {
        if (m_actions) co_await m_actions->commonAction().manualCheckUpdate();
    }
    const Readable<std::optional<QString>>& updateVersion() override { return m_updateVersion; }

    bool isMarlowenProfile(const Profile& profile) const override {
        return m_marlowen && m_marlowen->markers().isMarlowenProfile(profile);
    }
    QCoro::Task<bool> importMarlowenSubscription() override {
        if (!m_marlowen || !m_marlowen->subscriptionImport()) co_return false;
        auto importing = m_marlowen->subscriptionImport()->importMarlowenSubscription();
        co_return co_await std::move(importing);
    }
    QCoro::Task<bool> refreshMarlowenProfile(Profile profile) override {
        if (!m_actions) co_return false;
        auto refreshing = m_actions->profilesAction().refreshMarlowenProfile(std::move(profile), true);
        co_return co_await std::move(refreshing);
    }
    QCoro::Task<> signOut() override {
        if (!m_marlowen) co_return;
        auto leaving = m_marlowen->signOut();
        co_await std::move(leaving);
    }
    const Readable<bool>& marlowenImporting() override {
        MarlowenSubscriptionImport* import = m_marlowen ? m_marlowen->subscriptionImport() : nullptr;
        return import ? import->importing() : HomeServices::marlowenImporting();
    }
    const Readable<bool>& marlowenImportFailed() override {
        MarlowenSubscriptionImport* import = m_marlowen ? m_marlowen->subscriptionImport() : nullptr;
        return import ? import->importFailed() : HomeServices::marlowenImportFailed();
    }

private:
    SystemAction& m_system;
    const Readable<std::optional<QString>>& m_updateVersion;
    AppActions* m_actions;
    MarlowenSession* m_marlowen;
};

// Items a view makes at run time are not QObject children: walk the item tree.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

Brightness currentPlatformBrightness() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light;
}

// The shell without the action objects (its own tests): the settings are
// still saved after a change, and the core link still ends with the app.
class DefaultShellActions : public ShellActions {
public:
    explicit DefaultShellActions(Preferences& preferences) : m_preferences(preferences) {}

    void savePreferencesDebounce() override {
        Preferences* preferences = &m_preferences;
        debouncer().call(FunctionTag::savePreferences, [preferences] {
            if (!globalState().hasContainer()) return;
            spawn(preferences->saveConfig(globalState().container().settings.configProvider()),
                  QStringLiteral("save preferences"));
        });
    }
    QCoro::Task<> flushSaves() override {
        if (!debouncer().isPending(FunctionTag::savePreferences)) co_return;
        debouncer().cancel(FunctionTag::savePreferences);
        if (!globalState().hasContainer()) co_return;
        auto saving = m_preferences.saveConfig(globalState().container().settings.configProvider());
        co_await std::move(saving);
    }
    QCoro::Task<> destroyCore() override {
        auto destroying = coreController().destroy();
        co_await std::move(destroying);
    }

private:
    Preferences& m_preferences;
};

// The shell's commands carried out by the action objects.
class AppShellActions : public DefaultShellActions {
public:
    AppShellActions(Preferences& preferences, AppActions& actions, MarlowenSession& marlowen)
        : DefaultShellActions(preferences), m_actions(actions), m_marlowen(marlowen) {}

    void updateStart() override {
        // Nothing connects before a sign-in (the tray's Start, the start hot
        // key): the window comes up on the sign-in page instead. A stop always runs.
        const bool signedIn = m_marlowen.auth().get().status == MarlowenAuthStatus::loggedIn;
        if (!signedIn && !m_actions.context().container.derived.isStartProvider()) {
            appLog(QStringLiteral("start refused: nobody is signed in"));
            spawn(window().show(), QStringLiteral("show window"));
            return;
        }
        m_actions.commonAction().updateStart();
    }
    void updateMode() override { m_actions.commonAction().updateMode(); }
    void changeMode(Mode mode) override { m_actions.setupAction().changeMode(mode); }
    QCoro::Task<> autoUpdateProfiles() override {
        auto updating = m_actions.profilesAction().autoUpdateProfiles();
        co_await std::move(updating);
    }
    QCoro::Task<> addProfileFormURL(QString url) override {
        auto adding = m_actions.profilesAction().addProfileFormURL(std::move(url));
        co_await std::move(adding);
    }
    void savePreferencesDebounce() override { m_actions.storeAction().savePreferencesDebounce(); }
    QCoro::Task<> flushSaves() override {
        auto flushing = m_actions.storeAction().flushPreferences();
        co_await std::move(flushing);
    }
    void updateGroupsDebounce() override { m_actions.proxiesAction().updateGroupsDebounce(); }
    void tryCheckIp() override { m_actions.setupAction().tryCheckIp(); }
    void refreshUser() override { spawn(m_marlowen.auth().refreshUser(), QStringLiteral("refresh the service account")); }
    std::unique_ptr<QObject> createCoreManager() override {
        return std::make_unique<CoreManager>(m_actions, coreEventManager());
    }

private:
    AppActions& m_actions;
    MarlowenSession& m_marlowen;
};

}  // namespace

// ---- start-up and teardown ----------------------------------------------------------

// The start-up steps that belong to the shell, in GlobalState's order.
class ShellStartHooks : public CoreStartHooks {
public:
    ShellStartHooks(AppRoot& root, QQmlEngine& engine, Permissions*& permissions)
        : m_root(root), m_engine(engine), m_permissions(permissions) {
        // Once the window has drawn and settled, what start-up freed is handed back.
        m_firstFrame.defer([this] { QTimer::singleShot(timings().releaseStartupMemory, &m_firstFrame, releaseFreedMemory); });
    }

    Brightness platformBrightness() override { return currentPlatformBrightness(); }
    QCoro::Task<> initWindow(WindowProps props) override {
        auto init = window().init(props);
        co_await std::move(init);
    }
    void installErrorHandler() override {
        QObject::connect(&m_engine, &QQmlEngine::warnings, &m_engine, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& error : warnings) GlobalState::logViewError(error.toString(), error.url().toString());
        });
    }
    QCoro::Task<bool> confirmDataReset(QString message) override {
        // Asked before the window exists, so in a plain message box.
        const auto& l = AppLocalizations::current();
        QMessageBox box(QMessageBox::Warning, displayName(), message, QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Ok)->setText(l.confirm());
        box.button(QMessageBox::Cancel)->setText(l.cancel());
        co_return box.exec() == QMessageBox::Ok;
    }
    void updateTray() override { m_root.systemAction().updateTray(); }
    // The first requests and the core wait for the first frame, which they would otherwise hold back.
    void autoUpdateProfiles() override {
        AppRoot* root = &m_root;
        m_firstFrame.defer([root] { spawn(root->actions().autoUpdateProfiles(), QStringLiteral("auto update profiles")); });
    }
    void autoCheckUpdate() override {
        m_firstFrame.defer([this] { CoreStartHooks::autoCheckUpdate(); });
    }
    QCoro::Task<> connectCore() override {
        auto waiting = m_firstFrame.wait();
        co_await std::move(waiting);
        auto connecting = CoreStartHooks::connectCore();
        co_await std::move(connecting);
    }
    // A link's import needs the core to check the file, not the start of the
    // proxy that follows (which can take long): links are taken from here.
    QCoro::Task<> initCore() override {
        const auto listen = qScopeGuard([this] { m_root.listenForLinks(); });
        auto initialising = CoreStartHooks::initCore();
        co_await std::move(initialising);
    }
    void updateAutoLaunch(bool enabled) override {
        try {
            autoLaunch().updateStatus(enabled);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("auto launch: ") + errorText(e), LogLevel::warning);
        }
    }
    void showWindow(bool show) override {
        spawn(show ? window().show() : window().hide(), QStringLiteral("show window"));
        auto* quickWindow = qobject_cast<QQuickWindow*>(window().qwindow());
        if (show && quickWindow && quickWindow->isVisible())
            m_firstFrame.armFor(quickWindow);
        else
            m_firstFrame.openSoon();
    }
    void checkPermissions() override {
        if (m_permissions) m_permissions->check();
    }
    QCoro::Task<> handleExit() override {
        auto exiting = m_root.systemAction().handleExit();
        co_await std::move(exiting);
    }

private:
    AppRoot& m_root;
    QQmlEngine& m_engine;
    Permissions*& m_permissions;
    FirstFrameGate m_firstFrame{kFirstFrameWaitLimit};
};

AppRoot::AppRoot(QQmlApplicationEngine& engine, db::Database& database, Preferences& preferences, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_database(database),
      m_preferences(preferences),
      m_actions(std::make_unique<DefaultShellActions>(preferences)) {}

AppRoot::~AppRoot() {
    setHomeServices(nullptr);
    setWinInstaller(nullptr);
    // The work the actions started ends now, while the core, the service
    // client and the chain it uses are still here.
    if (m_appActions) m_appActions->setupAction().finishStartedWork();
    setMarlowenSession(nullptr);
    if (m_appActions) setAppActions(nullptr);
    if (m_linkManager) m_linkManager->destroy();
    if (m_autoUpdateTimer) m_autoUpdateTimer->stop();
    ShellBridge::instance().setContext({});
}

void AppRoot::setActions(std::unique_ptr<ShellActions> actions) {
    m_actions = std::move(actions);
    m_actionsGiven = true;
}

void AppRoot::setConnectivity(std::unique_ptr<ConnectivityService> connectivity) {
    m_connectivity = std::move(connectivity);
}

QCoro::Task<> AppRoot::start(int version) {
    if (!m_windowPreload) m_windowPreload = preloadMainWindow(m_engine);
    m_hooks = std::make_unique<ShellStartHooks>(*this, m_engine, m_permissionsView);
    auto init = globalState().init(version, m_database, m_preferences, *m_hooks);
    co_await std::move(init);
    AppContainer& c = globalState().container();
    m_httpOverrides = std::make_shared<VantrelHttpOverrides>(c.derived.isStartProvider, c.derived.suspendProvider,
                                                             c.settings.patchClashConfigProvider);
    VantrelHttpOverrides::install(m_httpOverrides);
    try {
        buildChain();
        if (!loadWindow()) throw AppError(QStringLiteral("the main window could not be loaded"));
    } catch (...) {
        // The error screen replaces the app: nothing of it may keep running.
        teardownChain();
        throw;
    }
}

void AppRoot::teardownChain() {
    detectionEnvironment().proxy = nullptr;
    setHomeServices(nullptr);
    setWinInstaller(nullptr);
    setIconImages(nullptr);
    m_homeServices.reset();
    m_connectivityManager.reset();
    m_coreManager.reset();
    m_appStateManager.reset();
    m_proxyManager.reset();
    m_hotKeyManager.reset();
    m_trayManager.reset();
    m_windowManager.reset();
    m_themeSubscription.reset();
    m_signInWatch.reset();
    m_linkSignInWatch.reset();
    m_afterSignIn.clear();
    ShellBridge::instance().setContext({});
    if (m_appActions) setAppActions(nullptr);
    m_appActions.reset();
}

// ---- the wiring ---------------------------------------------------------------------
// Each area in a function of its own, called in the order the parts are made:
// a part is made after what it uses, and the members are destroyed in the
// reverse order of app_root.h, which the exit depends on.

void AppRoot::buildChain() {
    AppContainer& c = globalState().container();
    wireSystemProxyChannel();
    wireServiceClient(c);
    wireGroupIcons();
    wireUpdateInstaller();
    if (m_withCoreActions) wireActions(c);
    wireShellActions(c);
    wireTheme(c);
    wireWindowTrayAndHotKeys(c);
    wirePageServices(c);
    wireAppState(c);
    wireCoreEvents();
    wireConnectivity(c);
    wireLinksAndProfileUpdates();
}

// The system proxy's channel: the system action, the proxy manager and the
// detection page set and read the system proxy through it.
void AppRoot::wireSystemProxyChannel() {
    m_proxy = std::make_unique<ProxyChannel>();
    detectionEnvironment().proxy = m_proxy.get();
}

// The HTTP service and the service client's sign-in; work that waits for a
// sign-in runs once somebody is signed in.
void AppRoot::wireServiceClient(AppContainer& c) {
    RequestSettings requestSettings;
    requestSettings.packageVersion = globalState().packageInfo().version;
    applyServiceEnvironment(requestSettings);
    m_request = std::make_unique<Request>(*m_httpOverrides, c.settings.patchClashConfigProvider, requestSettings);
    m_marlowen = std::make_unique<MarlowenSession>(m_request->appClient(), requestSettings, m_preferences.secrets(),
                                                   m_preferences);
    setMarlowenSession(m_marlowen.get());
    m_signInWatch = m_marlowen->auth().state().listen([this](const MarlowenAuthState&, const MarlowenAuthState& next) {
        if (next.status != MarlowenAuthStatus::loggedIn) return;
        for (const std::function<void()>& work : std::exchange(m_afterSignIn, {})) work();
    });
}

// The proxy groups' icons, downloaded and kept in the cache folder.
void AppRoot::wireGroupIcons() {
    m_iconImages = std::make_unique<IconImages>(m_request->appClient(), &m_database.iconRecordsDao(),
                                                appPath().cacheDirPath() + QStringLiteral("/icons"));
    setIconImages(m_iconImages.get());
}

// The update installer: download, publisher check and start.
void AppRoot::wireUpdateInstaller() {
    m_installerVerifier = createInstallerVerifier();
    m_installerLauncher = createInstallerLauncher();
    WinInstaller::Deps installerDeps;
    installerDeps.client = &m_request->generalClient();
    installerDeps.homeDir = appPath().homeDirPath();
    installerDeps.verifier = m_installerVerifier.get();
    installerDeps.launcher = m_installerLauncher.get();
    m_winInstaller = std::make_unique<WinInstaller>(std::move(installerDeps));
    setWinInstaller(m_winInstaller.get());
}

// The action layer over the core link, with the seams through which it
// reaches the shell and the service client; the shell's commands go to it.
void AppRoot::wireActions(AppContainer& c) {
    Request* request = m_request.get();
    MarlowenSession* marlowen = m_marlowen.get();
    ActionSeams seams;
    seams.openUpdateSheet = [](const QString& downloadUrl, const QString& version) {
        UpdateSheetRequests::instance().open(downloadUrl, version);
    };
    seams.isMarlowenProfile = [marlowen](const Profile& profile) { return marlowen->markers().isMarlowenProfile(profile); };
    seams.fetchSubscribeBytes = [marlowen](QString url) { return fetchServiceSubscription(marlowen, std::move(url)); };
    seams.afterFrame = [this](std::function<void()> callback) { afterNextFrame(std::move(callback)); };
    seams.isForeground = [] { return window().qwindow() && window().qwindow()->isVisible() && window().qwindow()->isActive(); };
    seams.popToHome = [this] { popToHome(); };
    seams.afterSignIn = [this](std::function<void()> work) { afterSignIn(std::move(work)); };
    // The system action is made below; the exit needs it only later.
    seams.handleExit = [this] { spawn(m_systemAction->handleExit(), QStringLiteral("exit")); };
    ActionContext context{globalState(), c, coreController(), systemOps(), *request,
                          [request] { return request->checkForUpdate(); }, seams};
    context.preferences = &m_preferences;
    context.httpClient = &request->appClient();
    m_appActions = std::make_unique<AppActions>(std::move(context));
    setAppActions(m_appActions.get());
    m_hooks->setActions(m_appActions.get());
    if (!m_actionsGiven) m_actions = std::make_unique<AppShellActions>(m_preferences, *m_appActions, *m_marlowen);
    m_marlowen->attachProfiles(c, m_appActions->profilesAction(), coreController());
}

// The shell's own actions (the exit, the system proxy, the tray's state, the
// theme) and the tray menu's commands.
void AppRoot::wireShellActions(AppContainer& c) {
    SystemAction::Services services;
    services.proxy = m_proxy.get();
    services.tray = &tray();
    services.window = &window();
    services.saveConfig = [this](Config config) { return m_preferences.saveConfig(std::move(config)); };
    services.flushSaves = [this] { return flushSaves(); };
    services.destroyCore = [this] { return m_actions->destroyCore(); };
    services.exitProcess = [] { QCoreApplication::exit(0); };
    services.armHardExit = armHardExit;
    services.localIpAddress = [] { return utils().getLocalIpAddress(); };
    m_systemAction = std::make_unique<SystemAction>(c.settings, c.app, c.derived.trayStateProvider, services);
    m_themeAction = std::make_unique<ThemeAction>(c.app, &currentPlatformBrightness,
                                                  [this](std::function<void()> callback) { afterNextFrame(std::move(callback)); });

    SystemAction* system = m_systemAction.get();
    ShellActions* actions = m_actions.get();
    tray().setActions(TrayMenuActions{
        [] { spawn(window().show(), QStringLiteral("show window")); },
        [actions] { actions->updateStart(); },
        [actions](Mode mode) { actions->changeMode(mode); },
        [system] { system->updateTun(); },
        [system] { system->updateSystemProxy(); },
        [system] { system->updateAutoLaunch(); },
        [system] { spawn(system->handleExit(), QStringLiteral("exit")); },
    });
}

// The theme's text scale and the context the shell's views read.
void AppRoot::wireTheme(AppContainer& c) {
    // ThemeManager: measuring and the layout scale follow the text scale of the theme settings.
    const auto makeMeasure = [this, &c] {
        const double scale = appTextScale(c.settings.themeSettingProvider().textScale);
        setTextScale(scale);
        m_measure = std::make_unique<Measure>(scale);
    };
    makeMeasure();
    m_themeSubscription = c.settings.themeSettingProvider.listenChanges([this, makeMeasure] {
        makeMeasure();
        ShellBridge::instance().setContext(shellContext());
    });
    ShellBridge::instance().setContext(shellContext());
}

// The managers that tie the settings and the state to the window, the tray,
// the global hot keys and the system proxy.
void AppRoot::wireWindowTrayAndHotKeys(AppContainer& c) {
    m_windowManager = std::make_unique<WindowManager>(window(), windowExtManager(), c.settings, *m_systemAction,
                                                      *m_actions, [](bool enabled) { autoLaunch().updateStatus(enabled); });
    m_trayManager = std::make_unique<TrayManager>(tray(), window(), *m_systemAction, c.derived.trayStateProvider);
    m_hotKeyManager = std::make_unique<HotKeyManager>(hotKeyService(), c.settings.hotKeyActionsProvider, *m_actions,
                                                      *m_systemAction);
    m_proxyManager = std::make_unique<ProxyManager>(c.derived.proxyStateProvider, *m_proxy);
}

// What the pages are served by: the exit-address check of the dashboard,
// the update check, the home page's services and the permissions.
void AppRoot::wirePageServices(AppContainer& c) {
    Request* request = m_request.get();
    MarlowenSession* marlowen = m_marlowen.get();
    m_networkDetection = std::make_unique<NetworkDetection>(c.app.networkDetectionProvider, c.app.initProvider,
                                                            c.derived.isStartProvider,
                                                            [request](CancelToken token) { return request->checkIp(token); });
    m_silentUpdateCheck = std::make_unique<SilentUpdateCheck>([request] { return request->checkForUpdate(); }, m_updateVersion);
    m_homeServices = std::make_unique<AppHomeServices>(*m_systemAction, m_updateVersion, m_appActions.get(), marlowen);
    setHomeServices(m_homeServices.get());
    m_checkIp = std::make_unique<Computed<VM3<bool, int, bool>>>(
        [&c] {
            const auto& widgets = c.settings.appSettingProvider().dashboardWidgets;
            return VM3<bool, int, bool>{c.app.initProvider(), c.app.checkIpNumProvider(),
                                        widgets.contains(DashboardWidget::networkDetection)};
        },
        std::initializer_list<const Observable*>{&c.app.initProvider, &c.app.checkIpNumProvider, &c.settings.appSettingProvider});
    m_permissions = std::make_unique<Permissions>(c.app.batteryOptimizationDisableProvider,
                                                  globalState().loading(LoadingTag::batteryOptimization));
    m_permissionsView = m_permissions.get();
}

// The app's life cycle: what a change of the running state, the settings or
// the suspension sets off.
void AppRoot::wireAppState(AppContainer& c) {
    AppStateManager::Inputs inputs;
    inputs.checkIp = m_checkIp.get();
    inputs.config = &c.settings.configProvider;
    inputs.needUpdateGroups = &c.derived.needUpdateGroupsProvider;
    inputs.suspend = &c.derived.suspendProvider;
    inputs.isStart = &c.derived.isStartProvider;
    AppStateManager::Services stateServices;
    NetworkDetection* detection = m_networkDetection.get();
    stateServices.startNetworkCheck = [detection] { detection->startCheck(); };
    stateServices.setSuspended = [](bool suspended) -> QCoro::Task<> {
        auto changing = suspended ? coreController().stopListener() : coreController().startListener();
        co_await std::move(changing);
    };
    Permissions* permissions = m_permissions.get();
    stateServices.checkPermissions = [permissions] { permissions->check(); };
    SilentUpdateCheck* updateCheck = m_silentUpdateCheck.get();
    stateServices.silentCheckUpdate = [updateCheck](std::optional<Millis> delay) { return updateCheck->run(delay); };
    stateServices.afterNextFrame = [this](std::function<void()> callback) { afterNextFrame(std::move(callback)); };
    m_appStateManager = std::make_unique<AppStateManager>(c.app, inputs, *m_actions, *m_themeAction, stateServices);
}

// The core link's events, carried out by the actions.
void AppRoot::wireCoreEvents() {
    m_coreManager = m_actions->createCoreManager();
}

// The network's connectivity: the local address, the Wi-Fi name and what the
// service client asks of the platform.
void AppRoot::wireConnectivity(AppContainer& c) {
    SystemAction* system = m_systemAction.get();
    if (!m_connectivity) m_connectivity = std::make_unique<NetworkInformationConnectivity>();
    ConnectivityReaction reaction(c.app, [system] { spawn(system->updateLocalIp(), QStringLiteral("local ip")); });
    m_connectivityManager = std::make_unique<ConnectivityManager>(*m_connectivity, WifiSsidManager::instance(), c.app,
                                                                  [reaction](const QList<ConnectivityResult>& kinds) mutable {
                                                                      reaction(kinds);
                                                                  });

    ConnectivityService* connectivity = m_connectivity.get();
    m_marlowen->setPlatform(
        [connectivity]() -> std::optional<QList<ConnectivityResult>> {
            // Nothing reported yet: the platform cannot tell.
            if (connectivity->current().isEmpty()) return std::nullopt;
            return connectivity->current();
        },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

// Subscription links, held until a sign-in, and the profiles' auto-update.
void AppRoot::wireLinksAndProfileUpdates() {
    ShellActions* actions = m_actions.get();
    m_linkManager = std::make_unique<LinkManager>(deepLinkServer());
    m_linkSignInWatch = m_marlowen->auth().state().listen([this](const MarlowenAuthState& previous, const MarlowenAuthState& next) {
        if (previous.status != next.status)
            onSignInChanged(next.status == MarlowenAuthStatus::loggedIn, previous.status == MarlowenAuthStatus::restoring);
    });
    m_autoUpdateTimer = std::make_unique<ProfileAutoUpdateTimer>([actions] { return actions->autoUpdateProfiles(); });
}

// ---- the running app ----------------------------------------------------------------

QCoro::Task<> AppRoot::flushSaves() {
    if (m_windowManager) m_windowManager->flushAutoLaunch();
    if (!m_actions) co_return;
    auto flushing = m_actions->flushSaves();
    co_await std::move(flushing);
}

ShellContext AppRoot::shellContext() {
    AppContainer& c = globalState().container();
    ShellContext context;
    context.window = &window();
    context.windowExt = &windowExtManager();
    context.systemAction = m_systemAction.get();
    context.themeAction = m_themeAction.get();
    context.notices = &globalState().notices();
    context.dialogs = &globalState().dialogs();
    context.settings = &c.settings;
    context.app = &c.app;
    context.measure = m_measure.get();
    return context;
}

bool AppRoot::loadWindow() {
    const bool loaded = loadMainWindow(m_engine);
    delete m_windowPreload.data();
    if (!loaded) return false;
    // The one just loaded: an error screen shown before may still be going.
    auto* quickWindow = qobject_cast<QQuickWindow*>(m_engine.rootObjects().constLast());
    if (!quickWindow) return false;
    window().attach(quickWindow);
    // The scene is built; the window stays hidden until the start-up shows it.
    QTimer::singleShot(0, this, [this] { spawn(onFirstFrame(), QStringLiteral("start-up")); });
    return true;
}

void AppRoot::popToHome() {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window().qwindow());
    QObject* navigator = quickWindow ? findItem(quickWindow->contentItem(), QStringLiteral("navigator")) : nullptr;
    // Each page closes through its route, so whoever waits on it hears of it.
    if (navigator) QMetaObject::invokeMethod(navigator, "popToFirst");
}

void AppRoot::afterSignIn(std::function<void()> work) {
    if (!m_marlowen || m_marlowen->auth().get().status == MarlowenAuthStatus::loggedIn) {
        work();
        return;
    }
    m_afterSignIn.push_back(std::move(work));
}

void AppRoot::afterNextFrame(std::function<void()> callback) {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window().qwindow());
    if (!quickWindow || !quickWindow->isVisible()) {
        // A hidden window draws no frame: run it from the event loop instead.
        QTimer::singleShot(0, this, std::move(callback));
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    // frameSwapped comes from the render thread: the call is queued to this one.
    *connection = connect(quickWindow, &QQuickWindow::frameSwapped, this, [connection, callback = std::move(callback)] {
        disconnect(*connection);
        callback();
    });
    quickWindow->update();
}

QCoro::Task<> AppRoot::onFirstFrame() {
    if (!window().qwindow()) {
        QCoreApplication::exit(0);
        co_return;
    }
    auto attaching = globalState().attach();
    co_await std::move(attaching);
    m_autoUpdateTimer->start();
    listenForLinks();
}

// ---- subscription links -------------------------------------------------------------

void AppRoot::listenForLinks() {
    if (!m_linkManager || m_linkManager->isListening()) return;
    m_linkManager->initAppLinksListen([this](QString url) { takeLink(std::move(url)); }, &AppRoot::refuseLink);
}

void AppRoot::takeLink(QString url) {
    const MarlowenAuthStatus status = m_marlowen ? m_marlowen->auth().get().status : MarlowenAuthStatus::loggedIn;
    if (status == MarlowenAuthStatus::loggedIn) {
        spawn(confirmLink(std::move(url)), QStringLiteral("add profile"));
        return;
    }
    m_heldLinks << url;
    // While the stored sign-in is read back, nobody knows yet.
    if (status != MarlowenAuthStatus::restoring) globalState().showNotifier(AppLocalizations::current().linkWaitsForSignIn());
}

void AppRoot::onSignInChanged(bool signedIn, bool wasRestoring) {
    if (m_heldLinks.isEmpty()) return;
    if (signedIn) {
        for (QString& url : std::exchange(m_heldLinks, {})) spawn(confirmLink(std::move(url)), QStringLiteral("add profile"));
    } else if (wasRestoring) {
        globalState().showNotifier(AppLocalizations::current().linkWaitsForSignIn());
    }
}

void AppRoot::refuseLink(const AppLink& link) {
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.addProfile();
    options.cancelable = false;
    const QString text = link.scheme.isEmpty() ? l.linkAddressMissing() : l.linkSchemeRefused(link.scheme);
    spawn(globalState().showMessage(text, options), QStringLiteral("refused link"));
}

QCoro::Task<> AppRoot::confirmLink(QString url) {
    const auto& l = AppLocalizations::current();
    const QVariantMap properties{{QStringLiteral("title"), l.addProfile()},
                                 {QStringLiteral("prefix"), l.doYouWantToPass()},
                                 {QStringLiteral("url"), url},
                                 {QStringLiteral("suffix"), l.createProfile()},
                                 {QStringLiteral("cancelText"), l.cancel()},
                                 {QStringLiteral("confirmText"), l.confirm()}};
    auto asking = globalState().showCommonDialog(QStringLiteral("AddProfileDialog"), properties);
    const DialogQueue::Answer answer = co_await std::move(asking);
    if (!answer || !answer->toBool()) co_return;
    auto adding = m_actions->addProfileFormURL(url);
    co_await std::move(adding);
}

}  // namespace vantrel
