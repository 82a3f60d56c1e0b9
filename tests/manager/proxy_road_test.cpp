// The proxy end to end without views: a temporary home, the stand-in core
// over the real pipe, the Linux stand-ins of the platform (the helper
// service absent, its installation refused), the per-user system-proxy file
// and loopback HTTP servers.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "core/actions/core_start_hooks.h"
#include "loopback_servers.h"
#include "manager/core_manager.h"
#include "manager/proxy_manager.h"
#include "platform/internet_settings.h"
#include "platform/linux_commands.h"
#include "platform/system_proxy.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kFallbackNotice =
    "TUN was not authorised, so device-wide traffic cannot be taken over for now.; System Proxy (compatibility mode) has "
    "been enabled temporarily to keep you online.Note: compatibility mode only covers apps that honour the system proxy; "
    "Telegram and similar apps may still not connect;Once permissions are fixed you can turn Virtual NIC (device-wide) "
    "back on from the dashboard.";

QString profileYaml(quint16 upstreamPort) {
    return QStringLiteral(
               "proxies:\n"
               "  - {name: a, type: http, server: 127.0.0.1, port: %1}\n"
               "proxy-groups:\n"
               "  - {name: Proxy, type: select, proxies: [DIRECT, a]}\n"
               "rules:\n"
               "  - MATCH,Proxy\n")
        .arg(upstreamPort);
}

// A GET through the mixed port; the body, or none when it failed.
std::optional<QByteArray> getThroughProxy(int mixedPort, const QString& url) {
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(mixedPort)));
    QNetworkReply* reply = client.get(QNetworkRequest(QUrl(url)));
    if (!waitUntil([reply] { return reply->isFinished(); }, 10s)) return std::nullopt;
    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    return reply->readAll();
}

struct SystemProxyFile {
    InternetSettingsStore store;
    bool enabled() const {
        const auto value = store.value("ProxyEnable");
        return value && std::get<quint32>(*value) == 1;
    }
    QString server() const {
        const auto value = store.value("ProxyServer");
        return value ? std::get<QString>(*value) : QString();
    }
};

}  // namespace

TEST(ProxyRoad, ConnectApplyStartChangeFallBackCrashAndStop) {
    const int spawnedBefore = spawnedTasksRunning();  // an earlier test's are not this one's
    TimingsScope timingsScope;
    Timings& t = timings();
    t.debounceDefault = 100ms;
    t.statusTick = 100ms;
    t.transportGrace = 400ms;
    t.keepaliveInterval = 200ms;
    t.groupsRefreshAfterEvents = 200ms;
    t.helperRegisterSettle = 5ms;
    t.helperRegisterPollDelay = 5ms;
    t.loadingMinimum = 0ms;
    t.noticeDuration = 10ms;

    ScriptedHttpServer web;
    web.on("/hello", {200, "hello"});
    web.on("/generate_204", {204, {}});
    RecordingProxy upstream;
    Journal journal(tempRoot() + "/road.jsonl");
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.path().toUtf8()}};

    // The app's home, as start-up makes it.
    MemorySecretStore secrets;
    Preferences preferences(tempRoot() + "/road/shared_preferences.json", secrets);
    db::Database database(tempRoot() + "/road/database.sqlite");
    CoreStartHooks hooks;
    GlobalState state;
    runTask(state.init(10, database, preferences, hooks));
    AppContainer& container = state.container();

    // TUN off, the system proxy on, a mixed port of its own, and one profile.
    const int mixedPort = unusedTcpPort();
    container.settings.patchClashConfigProvider.update([mixedPort](PatchClashConfig p) {
        p.tun.enable = false;
        p.mixedPort = mixedPort;
        return p;
    });
    container.settings.networkSettingProvider.update([](NetworkProps n) {
        n.systemProxy = true;
        return n;
    });
    safeWriteAsString(appPath().getProfilePath("11"), profileYaml(upstream.serverPort()));
    Profile profile = Profile::normal(QString(), "Road");
    profile.id = 11;
    container.profiles.put(profile);
    container.settings.currentProfileIdProvider.set(11);

    ServiceUnderTest service;
    CoreController core(*service.service, tempRoot() + "/assets");
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
        safeWriteAsString(tempRoot() + "/assets/" + name, "geodata");
    LinuxCommandRunner commands;
    FakeElevation elevation;
    elevation.resultCode = 5;  // the user says no to the helper service's installation
    Windows windows(commands, elevation, []() -> QCoro::Task<bool> { co_return false; }, appPath().helperPath());
    System system(windows, commands);
    NetworkSubscriptionFetcher fetcher;
    ActionContext context{state, container, core, system, fetcher, {}, {}};
    context.keepaliveUrl = QUrl(web.url("/generate_204"));
    context.seams.isForeground = [] { return true; };
    AppActions actions(std::move(context));
    hooks.setActions(&actions);
    CoreManager coreManager(actions, service.events);
    ProxyChannel channel;
    ProxyManager proxyManager(container.derived.proxyStateProvider, channel);
    SystemProxyFile systemProxy;

    // Connect and apply, as after the first frame.
    runTask(state.attach());
    LogRecorder logs;
    ASSERT_EQ(container.app.coreStatusProvider(), CoreStatus::connected);
    EXPECT_TRUE(container.app.initProvider());
    EXPECT_EQ(journal.count("initClash"), 1);
    EXPECT_EQ(journal.count("setupConfig"), 1);
    EXPECT_EQ(journal.count("startListener"), 0);
    EXPECT_FALSE(systemProxy.enabled());

    // Start: the system proxy points at the mixed port, requests ride through it.
    SetupAction& setup = actions.setupAction();
    runTask(setup.updateStatus(true));
    ASSERT_TRUE(waitUntil([&] { return systemProxy.enabled(); }));
    EXPECT_EQ(systemProxy.server(), QStringLiteral("127.0.0.1:%1").arg(mixedPort));
    EXPECT_EQ(getThroughProxy(mixedPort, web.url("/hello")), QByteArray("hello"));
    EXPECT_EQ(web.count("/hello"), 1);
    ASSERT_TRUE(waitUntil([&] {
        return container.app.totalTrafficProvider().down > 0 && container.app.trafficsProvider()->size() >= 3 &&
               container.app.runTimeProvider().value_or(0) >= 300;
    }));
    ASSERT_TRUE(waitUntil([&] { return web.count("/generate_204") >= 2; }));  // the keepalive
    ASSERT_TRUE(waitUntil([&] { return journal.count("setupConfig") == 2; }));  // the forced apply after the start
    EXPECT_TRUE(waitUntil([&] { return logs.contains("[PROXY-DIAG] desktop system proxy ok=true"); }));

    // A proxy choice reaches the core and reroutes traffic.
    actions.proxiesAction().changeProxyDebounce("Proxy", "a");
    ASSERT_TRUE(waitUntil([&] { return journal.count("changeProxy") == 1; }));
    EXPECT_EQ(journal.records("changeProxy")[0], (Json{{"group-name", "Proxy"}, {"proxy-name", "a"}}));
    EXPECT_EQ(getThroughProxy(mixedPort, web.url("/hello")), QByteArray("hello"));
    EXPECT_TRUE(upstream.targets.contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(web.serverPort())));

    // A mode change reaches the core, and GLOBAL is bound to the chosen proxy.
    ASSERT_TRUE(waitUntil([&] {
        const auto proxy = getGroup(container.app.groupsProvider(), "Proxy");
        return proxy && proxy->now == "a";
    }));
    setup.changeMode(Mode::global);
    ASSERT_TRUE(waitUntil([&] { return journal.count("updateConfig") == 1; }));
    EXPECT_EQ(journal.records("updateConfig")[0]["mode"], "global");
    ASSERT_TRUE(waitUntil([&] { return journal.count("changeProxy") == 2; }));
    EXPECT_EQ(journal.records("changeProxy")[1], (Json{{"group-name", "GLOBAL"}, {"proxy-name", "a"}}));

    // The changed configuration is applied once; the same one again is not.
    runTask(setup.applyProfile());
    const int applies = journal.count("setupConfig");
    runTask(setup.applyProfile());
    EXPECT_EQ(journal.count("setupConfig"), applies);

    // TUN without the helper service: the system proxy carries the traffic.
    container.settings.networkSettingProvider.update([](NetworkProps n) {
        n.systemProxy = false;
        return n;
    });
    ASSERT_TRUE(waitUntil([&] { return !systemProxy.enabled(); }));
    container.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.tun.enable = true;
        return p;
    });
    ASSERT_TRUE(waitUntil([&] { return journal.count("updateConfig") == 2; }, 10s));
    EXPECT_EQ(journal.records("updateConfig")[1]["tun"]["enable"], false);
    EXPECT_EQ(elevation.calls.size(), 1);
    EXPECT_TRUE(container.settings.networkSettingProvider().systemProxy);
    EXPECT_FALSE(container.app.realTunEnableProvider());
    EXPECT_FALSE(container.settings.patchClashConfigProvider().tun.enable) << "the switch shows the system proxy carries";
    EXPECT_TRUE(logs.contains("message: " + kFallbackNotice));
    ASSERT_TRUE(waitUntil([&] { return systemProxy.enabled(); }));
    EXPECT_TRUE(setup.isStart());

    // The core dies: the proxy stops with it and the system proxy is cleared.
    runTask(core.crash());
    ASSERT_TRUE(waitUntil([&] { return !systemProxy.enabled(); }));
    EXPECT_EQ(container.app.coreStatusProvider(), CoreStatus::disconnected);
    EXPECT_FALSE(container.app.runTimeProvider().has_value());
    EXPECT_FALSE(setup.statusTimerActive());
    EXPECT_TRUE(logs.contains("message: core done"));

    // Started again, the core comes back first.
    runTask(setup.updateStatus(true));
    EXPECT_EQ(container.app.coreStatusProvider(), CoreStatus::connected);
    EXPECT_EQ(journal.count("initClash"), 2);
    ASSERT_TRUE(waitUntil([&] { return systemProxy.enabled(); }));
    EXPECT_EQ(getThroughProxy(mixedPort, web.url("/hello")), QByteArray("hello"));
    ASSERT_TRUE(waitUntil([&] { return container.app.totalTrafficProvider().down > 0; }));

    // Stop: traffic and run time go back to nothing.
    runTask(setup.updateStatus(false));
    EXPECT_TRUE(container.app.trafficsProvider()->empty());
    EXPECT_EQ(container.app.totalTrafficProvider(), Traffic{});
    EXPECT_FALSE(container.app.runTimeProvider().has_value());
    ASSERT_TRUE(waitUntil([&] { return !systemProxy.enabled(); }));
    EXPECT_TRUE(waitUntil([&] { return proxyManager.idle(); }));

    // Everything still waiting on the core ends while the actions live; what
    // is asked of it afterwards gives up at once.
    timings().requestTimeout = 20ms;
    timings().coreConnectTimeout = 20ms;
    runTask(service->destroy());
    spinFor(150ms);
    // A task the actions started would resume in whatever runs the event loop next.
    EXPECT_TRUE(waitUntil([&] { return spawnedTasksRunning() <= spawnedBefore; }, 10s))
        << "tasks the actions started are still running";
}
