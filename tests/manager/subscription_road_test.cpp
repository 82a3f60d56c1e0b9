// The road of a subscription end to end without views: a link's URL becomes a
// stored, validated profile that turns current and is applied by the core
// manager; the automatic pass later updates it and applies it again.

#include <gtest/gtest.h>

#include <QFile>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "core/actions/core_start_hooks.h"
#include "loopback_servers.h"
#include "manager/core_manager.h"
#include "platform/linux_commands.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
QByteArray subscriptionYaml(const QString& node) {
    return QStringLiteral("proxies:\n  - {name: %1, type: http, server: 127.0.0.1, port: 1}\n"
                          "proxy-groups:\n  - {name: Proxy, type: select, proxies: [%1]}\n"
                          "rules:\n  - MATCH,Proxy\n")
        .arg(node)
        .toUtf8();
}

ScriptedHttpServer::Reply subscription(const QString& node) {
    ScriptedHttpServer::Reply reply;
    reply.body = subscriptionYaml(node);
    reply.headers = {{"subscription-userinfo", "upload=1024; download=2048; total=10737418240; expire=1893456000"},
                     {"content-disposition", "attachment; filename*=UTF-8''My%20Plan"}};
    return reply;
}
}  // namespace

TEST(SubscriptionRoad, ALinkBecomesTheAppliedProfileAndStaysCurrent) {
    const int spawnedBefore = spawnedTasksRunning();  // an earlier test's are not this one's
    TimingsScope timingsScope;
    timings().debounceDefault = 100ms;
    timings().loadingMinimum = 0ms;
    timings().noticeDuration = 10ms;

    ScriptedHttpServer host;
    host.on("/sub/first", subscription("first-node"));
    host.on("/sub/second", subscription("second-node"));
    Journal journal(tempRoot() + "/road.jsonl");
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.path().toUtf8()}};

    MemorySecretStore secrets;
    Preferences preferences(appPath().sharedPreferencesPath(), secrets);
    db::Database database(appPath().databasePath());
    CoreStartHooks hooks;
    GlobalState state;
    runTask(state.init(10, database, preferences, hooks));
    AppContainer& container = state.container();

    ServiceUnderTest service;
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
        safeWriteAsString(tempRoot() + "/assets/" + name, "geodata");
    CoreController core(*service.service, tempRoot() + "/assets");
    LinuxCommandRunner commands;
    FakeElevation elevation;
    Windows windows(commands, elevation, []() -> QCoro::Task<bool> { co_return false; }, appPath().helperPath());
    System system(windows, commands);
    NetworkSubscriptionFetcher fetcher;
    ActionContext context{state, container, core, system, fetcher, {}, {}};
    context.preferences = &preferences;
    context.seams.isForeground = [] { return true; };
    int popsToHome = 0;
    context.seams.popToHome = [&popsToHome] { ++popsToHome; };
    AppActions actions(std::move(context));
    hooks.setActions(&actions);
    CoreManager coreManager(actions, service.events);
    container.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.tun.enable = false;  // no helper service here
        return p;
    });
    runTask(state.attach());
    ASSERT_EQ(container.app.coreStatusProvider(), CoreStatus::connected);
    const int appliesBefore = journal.count("setupConfig");

    // The deep link's URL, confirmed: downloaded, validated, stored, made current, applied with force.
    ProfilesAction& profiles = actions.profilesAction();
    runTask(profiles.addProfileFormURL(host.url("/sub/first?token=t1")));
    ASSERT_EQ(container.profiles.get().size(), 1u);
    const Profile first = container.profiles.get()[0];
    EXPECT_EQ(first.label, "My Plan");
    EXPECT_EQ(first.subscriptionInfo, (SubscriptionInfo{1024, 2048, 10737418240LL, 1893456000}));
    EXPECT_EQ(first.autoUpdateDuration, std::chrono::hours(24));
    EXPECT_EQ(first.overwriteType, OverwriteType::standard);
    EXPECT_EQ(readFile(first.file()), subscriptionYaml("first-node"));
    EXPECT_GE(journal.count("validateConfig"), 1);
    EXPECT_EQ(container.settings.currentProfileIdProvider(), first.id);
    // Whatever was open closed, and the profiles page is the one shown.
    EXPECT_EQ(container.app.currentPageLabelProvider(), PageLabel::profiles);
    EXPECT_EQ(popsToHome, 1);
    const auto& seen = host.requests().at(0);
    EXPECT_TRUE(seen.headers.at("user-agent").endsWith("Vantrel"));
    EXPECT_EQ(seen.headers.at("cache-control"), "no-cache");
    ASSERT_TRUE(waitUntil([&] { return journal.count("setupConfig") > appliesBefore; }, 10s));
    EXPECT_TRUE(readFile(appPath().configFilePath()).contains("first-node"));
    EXPECT_TRUE(waitUntil([&] {
        const auto proxy = getGroup(container.app.groupsProvider(), "Proxy");
        return proxy.has_value();
    }));

    // A second subscription with the same name: a label of its own, the current profile stays, no new apply.
    runTask(profiles.addProfileFormURL(host.url("/sub/second")));
    ASSERT_EQ(container.profiles.get().size(), 2u);
    EXPECT_EQ(container.profiles.get()[0].label, "My Plan(1)");
    EXPECT_EQ(container.settings.currentProfileIdProvider(), first.id);
    const int appliesAfterAdd = journal.count("setupConfig");
    spinFor(300ms);
    EXPECT_EQ(journal.count("setupConfig"), appliesAfterAdd);

    // The automatic pass: only the due profile is downloaded again, and the current one is applied again.
    Profile due = *getProfile(container.profiles.get(), first.id);
    due.lastUpdateDate = QDateTime::currentDateTime().addDays(-2);
    container.profiles.put(due);
    host.on("/sub/first", subscription("renewed-node"));
    const int secondDownloads = host.count("/sub/second");
    runTask(profiles.autoUpdateProfiles());
    EXPECT_EQ(host.count("/sub/second"), secondDownloads);
    EXPECT_EQ(readFile(first.file()), subscriptionYaml("renewed-node"));
    ASSERT_TRUE(waitUntil([&] { return readFile(appPath().configFilePath()).contains("renewed-node"); }, 10s));

    // Deleting the current profile makes the other one current, and it is applied.
    runTask(profiles.deleteProfile(first.id));
    const qint64 second = container.profiles.get().at(0).id;
    EXPECT_EQ(container.settings.currentProfileIdProvider(), second);
    ASSERT_TRUE(waitUntil([&] { return readFile(appPath().configFilePath()).contains("second-node"); }, 10s));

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
