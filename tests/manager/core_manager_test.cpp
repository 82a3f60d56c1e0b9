/*
 * Feeds core events and setting changes to a CoreManager and checks what comes out: calls to the
 * core in the rig's journal, provider values in the container, and notices. After construction no
 * test calls the manager itself; it reacts to the event source and to the providers. Reactions may
 * come later, so expected ones are waited for, while a reaction that must not come is checked by a
 * count, in places after a short spin. Where setup may already have caused calls, a count taken
 * beforehand serves as the baseline.
 */
#include <gtest/gtest.h>

#include "actions_test_support.h"
#include "manager/core_manager.h"
#include "manager/proxy_manager.h"
#include "platform/internet_settings.h"
#include "platform/system_proxy.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// An empty result means nothing was ever written, and it equals neither 0u nor 1u. Waiting for 0u
// therefore needs a zero really present in the store.
std::optional<quint32> proxyEnable(const InternetSettingsStore& store) {
    const auto value = store.value("ProxyEnable");
    if (!value) return std::nullopt;
    return std::get<quint32>(*value);
}

}  // namespace

// The core ends while the proxy runs: the run ends with it, the system proxy
// no longer points at the closed port, and the user is told even with the
// window in the background.
TEST(CoreManager, ACoreThatEndsWhileTheProxyRunsStopsTheProxy) {
    ActionsRig rig;
    rig.actions->context().seams.isForeground = [] { return false; };
    InternetSettingsStore store(tempRoot() + "/internet_settings.json");
    ProxyChannel channel(std::make_unique<InternetSettingsProxy>(store));
    ProxyManager proxyManager(rig.container.derived.proxyStateProvider, channel);
    CoreManager manager(*rig.actions, rig.service.events);
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = true; });
    rig.addProfile(1);
    rig.connect();
    rig.markInitialised();
    runTask(rig.setup().updateStatus(true));
    // Both waits prove the run was under way before the crash: the system proxy is on and at least
    // two traffic samples exist. Without them the later checks for a cleared proxy and empty
    // traffic could pass although nothing had started.
    ASSERT_TRUE(waitUntil([&] { return proxyEnable(store) == 1u; }));
    ASSERT_TRUE(waitUntil([&] { return rig.container.app.trafficsProvider()->size() >= 2; }));

    runTask(rig.core.crash());
    ASSERT_TRUE(waitUntil([&] { return proxyEnable(store) == 0u; }));
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::disconnected);
    EXPECT_FALSE(rig.container.app.runTimeProvider().has_value());
    EXPECT_TRUE(rig.container.app.trafficsProvider()->empty());
    EXPECT_FALSE(rig.setup().isStart() || rig.setup().statusTimerActive() || rig.setup().keepaliveTimerActive());
    // The whole list is compared, so a second notice would fail too. The notice appears with the
    // window hidden because the proxy was running; the next test covers the hidden case without a
    // run.
    EXPECT_EQ(rig.notices(), QStringList{"core done"});
    EXPECT_EQ(rig.journal.count("stopListener"), 0);  // nothing asked of a core that is gone
}

TEST(CoreManager, ACrashCountsOnlyWhileTheCoreIsConnected) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);
    rig.connect();
    rig.container.app.coreStatusProvider.set(CoreStatus::connected);
    // The first event moves the status to disconnected, so the second finds no connected core and
    // is dropped. That is why "boom again" is missing from the notices.
    rig.service.events.sendEvent(CoreEvent{CoreEventType::crash, "boom"});
    rig.service.events.sendEvent(CoreEvent{CoreEventType::crash, "boom again"});
    ASSERT_TRUE(waitUntil([&] { return !rig.core.isCompleted(); }));
    // A notice that must not come cannot be waited for, so the loop runs a little longer to give a
    // wrong second one time to appear.
    spinFor(50ms);
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::disconnected);
    EXPECT_EQ(rig.notices(), QStringList{"boom"});

    // Not running, window hidden: the status changes without a notice.
    rig.actions->context().seams.isForeground = [] { return false; };
    rig.connect();
    rig.service.events.sendEvent(CoreEvent{CoreEventType::crash, "hidden"});
    ASSERT_TRUE(waitUntil([&] { return rig.container.app.coreStatusProvider() == CoreStatus::disconnected; }));
    // The one notice is still "boom" from the first half; "hidden" added none.
    EXPECT_EQ(rig.notices().size(), 1);
}

TEST(CoreManager, ANewCurrentProfileIsSetUpOnceAfterTheFrame) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);
    rig.addProfile(1);
    rig.addProfile(2);
    rig.connect();
    rig.markInitialised();
    // Setup may have asked for frames already, so only the difference from here on counts.
    const int frames = rig.framesAsked;
    // Profile 2 was added last and is already current, so this set changes nothing and must not
    // ask for a frame.
    rig.container.settings.currentProfileIdProvider.set(2);  // the same id
    EXPECT_EQ(rig.framesAsked, frames);
    rig.container.settings.currentProfileIdProvider.set(1);
    // Checked right after the set with no wait between, so the frame has to be asked for within
    // the change itself.
    EXPECT_EQ(rig.framesAsked, frames + 1);
    EXPECT_EQ(rig.journal.count("setupConfig"), 0);  // not before the frame
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("setupConfig") == 1; }));
    EXPECT_TRUE(rig.logs.contains("setup ===> 1"));
}

TEST(CoreManager, TheCoresLogStreamFollowsTheSetting) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);  // asks at once, sent once the core is there
    rig.connect();
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("stopLog") == 1; }));
    rig.setApp([](AppSettingProps& a) { a.openLogs = true; });
    // Another field of the same settings changes while openLogs stays true. This must not send
    // startLog again, which the count of one below confirms.
    rig.setApp([](AppSettingProps& a) { a.autoRun = true; });
    rig.setApp([](AppSettingProps& a) { a.openLogs = false; });
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("stopLog") == 2; }));
    EXPECT_EQ(rig.journal.count("startLog"), 1);
    // The filter matches both startLog and stopLog. The three calls are the stop at the beginning,
    // the start when openLogs turns on and the stop when it turns off.
    EXPECT_EQ(rig.journal.methods().filter("Log").size(), 3);
}

TEST(CoreManager, ChangedCoreParametersArePushed) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);
    rig.connect();
    // Two changes in a row have to arrive as one push. The first recorded updateConfig already
    // holds both allow-lan and mode, so it was sent after the second change and not once per
    // field.
    rig.setPatch([](PatchClashConfig& p) { p.allowLan = true; });
    rig.setPatch([](PatchClashConfig& p) { p.mode = Mode::direct; });
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("updateConfig") == 1; }));
    const Json params = rig.journal.records("updateConfig").front();
    EXPECT_EQ(params["allow-lan"], true);
    EXPECT_EQ(params["mode"], "direct");
}

// A burst of delay results refreshes the groups once, some time after the last.
TEST(CoreManager, DelayEventsRefreshTheGroupsOnceAfterTheLast) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    // Applying the profile may already have read the groups, so the refresh is measured against
    // this count.
    const int groupReads = rig.journal.count("getProxies");
    for (int value : {40, 50, 60}) {
        rig.service.events.sendEvent(CoreEvent{CoreEventType::delay, Json{{"name", "a"}, {"url", "http://t.test"}, {"value", value}}});
        spinFor(20ms);
    }
    // The three results share one url and name, so each replaces the one before: 40, then 50, then
    // 60. The value is stored without waiting for the group refresh.
    EXPECT_EQ(rig.container.app.delayDataSourceProvider().at("http://t.test").at("a"), 60);
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getProxies") == groupReads + 1; }));
    // Outlasts the refresh delay plus two debounce periods, so a second refresh caused by the
    // earlier events would have shown by now.
    spinFor(timings().groupsRefreshAfterEvents + timings().debounceDefault * 2);
    EXPECT_EQ(rig.journal.count("getProxies"), groupReads + 1);
}

TEST(CoreManager, ALoadedProviderIsReadAgain) {
    ActionsRig rig;
    CoreManager manager(*rig.actions, rig.service.events);
    rig.connect();
    rig.service.events.sendEvent(CoreEvent{CoreEventType::loaded, "rules-a"});
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getExternalProvider") == 1; }));
    // The name carried by the loaded event is the argument of the query, so only that provider is
    // asked for.
    EXPECT_EQ(rig.journal.requests("getExternalProvider").front(), "rules-a");
    // A request event goes into the app's request list as one entry.
    rig.service.events.sendEvent(CoreEvent{CoreEventType::request, Json{{"id", "1"}, {"start", "2024-05-01T10:00:00Z"},
                                                                        {"metadata", Json::object()}, {"chains", {"DIRECT"}},
                                                                        {"rule", "Match"}, {"rulePayload", ""}}});
    ASSERT_TRUE(waitUntil([&] { return rig.container.app.requestsProvider()->size() == 1; }));
}
