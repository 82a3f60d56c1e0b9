// The settings pages against the stand-in core over the real pipe: a log
// level change reaches the running core once, after the debounce; moving the
// mixed port moves the system proxy and the port the core listens on; the
// external controller's secret is stored, shown and in the configuration.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "core/actions/core_start_hooks.h"
#include "loopback_servers.h"
#include "manager/core_manager.h"
#include "manager/proxy_manager.h"
#include "platform/internet_settings.h"
#include "platform/linux_commands.h"
#include "platform/system_proxy.h"
#include "settings_rig.h"
#include "views/settings/general_settings_model.h"
#include "views/settings/port_dialog_form.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// A free port inside the range the port dialog takes.
int freeDialogPort() {
    for (int port = 20000 + int(QCoreApplication::applicationPid() % 9000); port < 49151; port += 97) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port))) return port;
    }
    return 0;
}

bool listening(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

QString systemProxyServer() {
    const auto value = InternetSettingsStore().value("ProxyServer");
    return value ? std::get<QString>(*value) : QString();
}

bool systemProxyEnabled() {
    const auto value = InternetSettingsStore().value("ProxyEnable");
    return value && std::get<quint32>(*value) == 1;
}

// The app from start-up to a running proxy: the process's GlobalState, the
// stand-in core, the actions, the core and proxy managers.
class RunningApp {
public:
    explicit RunningApp(int mixedPort) : journal(tempRoot() + "/settings.jsonl"), env{{"VANTREL_CORE_JOURNAL", journal.path().toUtf8()}} {
        Timings& t = timings();
        t.debounceDefault = 150ms;
        t.statusTick = 100ms;
        t.transportGrace = 400ms;
        t.loadingMinimum = 0ms;
        t.noticeDuration = 10ms;
        t.keepaliveInterval = 200ms;
        for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
            safeWriteAsString(tempRoot() + "/assets/" + name, "geodata");
        AppContainer& c = globalState().container();
        c.settings.patchClashConfigProvider.update([mixedPort](PatchClashConfig p) {
            p.tun.enable = false;
            p.mixedPort = mixedPort;
            return p;
        });
        c.settings.networkSettingProvider.update([](NetworkProps n) {
            n.systemProxy = true;
            return n;
        });
        safeWriteAsString(appPath().getProfilePath("11"), sampleProfile());
        Profile profile = Profile::normal(QString(), "Settings");
        profile.id = 11;
        c.profiles.put(profile);
        c.settings.currentProfileIdProvider.set(11);

        core = std::make_unique<CoreController>(*service.service, tempRoot() + "/assets");
        elevation.resultCode = 5;
        windows = std::make_unique<Windows>(commands, elevation, []() -> QCoro::Task<bool> { co_return false; },
                                            appPath().helperPath());
        system = std::make_unique<System>(*windows, commands);
        web.on("/generate_204", {204, {}});
        ActionContext context{globalState(), c, *core, *system, fetcher, {}, {}};
        context.preferences = &rig.preferences();
        context.keepaliveUrl = QUrl(web.url("/generate_204"));
        context.seams.isForeground = [] { return true; };
        actions = std::make_unique<AppActions>(std::move(context));
        rig.hooks().setActions(actions.get());
        setAppActions(actions.get());
        coreManager = std::make_unique<CoreManager>(*actions, service.events);
        proxyManager = std::make_unique<ProxyManager>(c.derived.proxyStateProvider, channel);
        runTask(globalState().attach());
        runTask(actions->setupAction().updateStatus(true));
    }
    ~RunningApp() {
        runTask(actions->setupAction().updateStatus(false));
        // Everything still waiting on the core ends now, while the actions live;
        // an apply still in flight would otherwise resume in the service's
        // teardown and find them gone.
        actions->setupAction().handleCoreLost();
        Timings& t = timings();
        t.requestTimeout = 20ms;
        t.timeoutCleanUpDelay = 10ms;
        t.coreConnectTimeout = 20ms;
        runTask(service.service->destroy());
        spinFor(150ms);
        EXPECT_TRUE(waitUntil([this] { return spawnedTasksRunning() <= spawnedBefore; }, 10s))
            << "tasks the actions started are still running";
        proxyManager.reset();
        coreManager.reset();
        setAppActions(nullptr);
        rig.hooks().setActions(nullptr);
        actions.reset();
    }

    const int spawnedBefore = spawnedTasksRunning();  // tasks an earlier test left are not this app's
    TimingsScope timingsScope;
    ScriptedHttpServer web;
    SettingsRig rig;
    Journal journal;
    EnvScope env;
    ServiceUnderTest service;
    std::unique_ptr<CoreController> core;
    LinuxCommandRunner commands;
    FakeElevation elevation;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<System> system;
    NetworkSubscriptionFetcher fetcher;
    std::unique_ptr<AppActions> actions;
    std::unique_ptr<CoreManager> coreManager;
    ProxyChannel channel;
    std::unique_ptr<ProxyManager> proxyManager;
};

}  // namespace

TEST(SettingsRoad, LogLevelReachesTheCoreOnceAndTheSameLevelNever) {
    const int mixedPort = freeDialogPort();
    ASSERT_NE(mixedPort, 0);
    RunningApp app(mixedPort);
    ASSERT_TRUE(waitUntil([&] { return listening(mixedPort); }));
    spinFor(400ms);  // whatever the start sent has settled
    const int before = app.journal.count("updateConfig");

    GeneralSettingsModel general;
    general.setLogLevel("debug");
    general.setLogLevel("warning");  // two changes within the debounce: one update
    spinFor(50ms);
    EXPECT_EQ(app.journal.count("updateConfig"), before);  // not before the debounce
    ASSERT_TRUE(waitUntil([&] { return app.journal.count("updateConfig") == before + 1; }));
    EXPECT_EQ(app.journal.records("updateConfig").back()["log-level"], "warning");
    spinFor(500ms);
    EXPECT_EQ(app.journal.count("updateConfig"), before + 1);

    general.setLogLevel("warning");  // the same level: nothing
    spinFor(500ms);
    EXPECT_EQ(app.journal.count("updateConfig"), before + 1);
}

TEST(SettingsRoad, MovingTheMixedPortMovesTheSystemProxyAndTheCore) {
    const int first = freeDialogPort();
    ASSERT_NE(first, 0);
    RunningApp app(first);
    ASSERT_TRUE(waitUntil([&] { return listening(first) && systemProxyEnabled(); }));
    EXPECT_EQ(systemProxyServer(), QStringLiteral("127.0.0.1:%1").arg(first));

    int second = 0;
    for (int port = first + 1; port < 49151 && !second; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port))) second = port;
    }
    ASSERT_NE(second, 0);
    PortDialogForm form;
    form.setText(PortDialogForm::Mixed, QString::number(second));
    ASSERT_TRUE(form.submit());

    ASSERT_TRUE(waitUntil([&] { return systemProxyServer() == QStringLiteral("127.0.0.1:%1").arg(second); }));
    EXPECT_TRUE(systemProxyEnabled());
    ASSERT_TRUE(waitUntil([&] { return listening(second); }));
    EXPECT_TRUE(waitUntil([&] { return !listening(first); }));
    EXPECT_EQ(app.journal.records("updateConfig").back()["mixed-port"], second);
}

// The secret is made once, kept in the protected store, shown while the
// controller is open, and every applied configuration carries it.
TEST(SettingsRoad, ExternalControllerSecretIsStoredShownAndApplied) {
    const int mixedPort = freeDialogPort();
    ASSERT_NE(mixedPort, 0);
    RunningApp app(mixedPort);
    const std::optional<QString> stored = runTask(app.rig.secrets.read("Vantrel/external-controller-secret"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), 32);
    EXPECT_TRUE(readFile(appPath().configFilePath()).contains(QStringLiteral("secret: \"%1\"").arg(*stored).toUtf8()))
        << readFile(appPath().configFilePath()).left(600).toStdString();

    GeneralSettingsModel general;
    EXPECT_EQ(general.controllerSecret(), "");  // closed: nothing shown
    general.setExternalController(true);
    ASSERT_TRUE(waitUntil([&] { return general.controllerSecret() == *stored; }));
    ASSERT_TRUE(waitUntil([&] { return !app.journal.records("updateConfig").empty() &&
                                       app.journal.records("updateConfig").back()["external-controller"] == "127.0.0.1:9090"; }));

    // Applied again, the same secret: it is made only once.
    runTask(app.actions->setupAction().applyProfile(true));
    EXPECT_EQ(runTask(app.rig.secrets.read("Vantrel/external-controller-secret")), stored);
    EXPECT_TRUE(readFile(appPath().configFilePath()).contains(QStringLiteral("secret: \"%1\"").arg(*stored).toUtf8()));
    EXPECT_TRUE(readFile(appPath().configFilePath()).contains("external-controller: \"127.0.0.1:9090\""));
}
