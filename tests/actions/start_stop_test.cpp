/*
 * Follows the proxy through start and stop: first starts, later starts, starts that fail or are
 * overtaken by a stop, and the initial status. The rig connects a core whose journal shows which
 * requests came, while the run time, timers and counters show what the app believes. Replies can
 * be delayed through the core's environment, which opens a window in which a stop can overtake a
 * start or a reading of traffic.
 */
#include <gtest/gtest.h>

#include "actions_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Every value the run time takes, in order.
struct RunTimeLog {
    // The listener captures this, so the object has to stay where it was built.
    explicit RunTimeLog(Cell<std::optional<qint64>>& cell)
        : subscription(cell.listen([this](const auto&, const std::optional<qint64>& next) { values.push_back(next); })) {}
    // Declared before the subscription on purpose: it is built first and destroyed last, so the
    // listener always finds a living vector.
    std::vector<std::optional<qint64>> values;
    Subscription subscription;
};

}  // namespace

TEST(StartStop, AnotherTunnelProgramAtStartKeepsTheProxyStopped) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    // Both commands are scripted with exit code 0 and recorded output, so the result does not
    // depend on what runs on the machine.
    rig.commands.set("tasklist", {0, recorded("tasklist_sing_box.txt")});
    rig.commands.set("route print -4", {0, recorded("route_print_tun.txt")});
    runTask(rig.setup().updateStatus(true, true));
    EXPECT_EQ(rig.notices(), QStringList{"Another proxy is running (sing-box). Close it before connecting Marlowen."});
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] third-party tunnel conflict=sing-box", LogLevel::warning));
    EXPECT_FALSE(rig.container.app.runTimeProvider().has_value());
    EXPECT_EQ(rig.journal.count("setupConfig"), 0);
    // The refused start leaves the flag set, unlike a start whose apply fails, which clears it.
    EXPECT_TRUE(rig.globalState.needInitStatus);
}

TEST(StartStop, AFirstStartShowsStartedAtOnceAndNotWhenItsApplyFails) {
    ActionsRig rig;
    rig.addProfile(2, QString());  // the core cannot read it
    rig.connect();
    // The log has to listen before the start: the value 0 is replaced within the same task and
    // cannot be seen afterwards.
    RunTimeLog runTime(rig.container.app.runTimeProvider);
    runTask(rig.setup().updateStatus(true, true));
    EXPECT_EQ(runTime.values, (std::vector<std::optional<qint64>>{0, std::nullopt}));
    EXPECT_FALSE(rig.setup().isStart());
    EXPECT_FALSE(rig.globalState.needInitStatus);
    EXPECT_TRUE(rig.notices().isEmpty());
}

TEST(StartStop, AFirstStartRunsWhileTheCoreLoadsAndThenTicks) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    EXPECT_TRUE(rig.setup().isStart());
    EXPECT_TRUE(rig.setup().statusTimerActive() && rig.setup().keepaliveTimerActive());
    const QStringList methods = rig.journal.methods();
    // The configuration has to reach the core before the listener is started.
    EXPECT_LT(methods.indexOf("setupConfig"), methods.indexOf("startListener"));
    EXPECT_TRUE(waitUntil([&] { return rig.container.app.trafficsProvider()->size() >= 3; }));
    EXPECT_GT(*rig.container.app.runTimeProvider(), 0);
    EXPECT_TRUE(waitUntil([&] { return rig.setup().tickCount() >= 3; }));
}

// The pipe is connected: the run begins at once and the forced apply follows
// after the debounce.
TEST(StartStop, ALaterStartWithTheCoreConnectedStartsAtOnceAndAppliesAfterwards) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    rig.markInitialised();
    // This apply accounts for the first setupConfig. The count is still 1 right after the start
    // and reaches 2 only when the debounce has run out.
    runTask(rig.setup().applyProfile());
    runTask(rig.setup().updateStatus(true));
    EXPECT_TRUE(rig.setup().isStart());
    EXPECT_EQ(rig.journal.count("startListener"), 1);
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    EXPECT_TRUE(waitUntil([&] { return rig.journal.count("setupConfig") == 2; }));
    EXPECT_EQ(rig.journal.count("getIsInit"), 1);
}

// Without a connected core the core is restarted, and the restart starts the proxy.
TEST(StartStop, ALaterStartWithoutACoreRestartsItAndStarts) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.markInitialised();
    // connect() was not called, so the connection found below was made by the start itself.
    runTask(rig.setup().updateStatus(true));
    EXPECT_TRUE(rig.setup().isStart());
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::connected);
    EXPECT_EQ(rig.journal.count("initClash"), 1);
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    EXPECT_EQ(rig.journal.count("startListener"), 1);
}

// A stop that comes while the core is still opening its ports ends the run
// for good: the start must not bring its timers back afterwards.
TEST(StartStop, AStopWhileTheCoreOpensItsPortsLeavesNoTimersBehind) {
    for (const bool isInit : {true, false}) {
        SCOPED_TRACE(isInit ? "first start" : "later start");
        // The core holds its reply for 300 ms, but the journal shows the request before that. The
        // stop is sent inside this gap.
        ActionsRig rig({{"VANTREL_CORE_DELAY_REPLY", "startListener:300"}});
        rig.addProfile(1);
        rig.connect();
        if (!isInit) rig.markInitialised();
        auto starting = rig.setup().updateStatus(true, isInit);
        ASSERT_TRUE(waitUntil([&] { return rig.journal.count("startListener") == 1; }));
        // The stop is awaited before the start, so the start finishes last and has its chance to
        // undo the stop.
        runTask(rig.setup().updateStatus(false));
        runTask(std::move(starting));
        EXPECT_FALSE(rig.setup().isStart());
        EXPECT_FALSE(rig.setup().statusTimerActive());
        EXPECT_FALSE(rig.setup().keepaliveTimerActive());
        // A timer left running would raise the count during the 100 ms that follow.
        const int ticks = rig.setup().tickCount();
        spinFor(100ms);
        EXPECT_EQ(rig.setup().tickCount(), ticks);
        EXPECT_FALSE(rig.container.app.runTimeProvider().has_value());
    }
}

TEST(StartStop, StopClearsTheRunAndItsCountersButKeepsTheTickCount) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    ASSERT_TRUE(waitUntil([&] { return !rig.container.app.trafficsProvider()->empty() && rig.setup().tickCount() >= 4; }));
    const int checks = rig.container.app.checkIpNumProvider();

    runTask(rig.setup().updateStatus(false));
    auto& app = rig.container.app;
    EXPECT_TRUE(app.trafficsProvider()->empty());
    // Clearing empties the list but has to keep its limit on length.
    EXPECT_EQ(app.trafficsProvider()->maxLength(), kMaxTraffics);
    EXPECT_EQ(app.totalTrafficProvider(), Traffic{});
    EXPECT_FALSE(app.runTimeProvider().has_value());
    EXPECT_EQ(app.checkIpNumProvider(), checks + 1);
    EXPECT_FALSE(rig.setup().isStart() || rig.setup().statusTimerActive() || rig.setup().keepaliveTimerActive());
    EXPECT_FALSE(rig.setup().transportStartTime().has_value());
    // The count was at least 4 before the stop, so a reset to zero would fail here.
    EXPECT_GE(rig.setup().tickCount(), 4);
    EXPECT_EQ(rig.journal.count("stopListener"), 1);
    EXPECT_TRUE(waitUntil([&] { return rig.journal.count("resetTraffic") == 1; }));
}

// Traffic asked for before the stop and answered after it belongs to the run
// that ended: the counts the stop reset stay reset.
TEST(StartStop, TrafficStillOnItsWayAtTheStopIsDropped) {
    ActionsRig rig({{"VANTREL_CORE_DELAY_REPLY", "getTraffic:200,getTotalTraffic:200"}});
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    // At the second request its reply is still held back for up to 200 ms, so the stop comes while
    // it is under way.
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getTraffic") >= 2; }));
    runTask(rig.setup().updateStatus(false));
    const int asked = rig.journal.count("getTraffic");
    // Three times the delay: replies asked for before the stop have arrived by then and could have
    // done their harm.
    spinFor(600ms);
    EXPECT_EQ(rig.journal.count("getTraffic"), asked);
    EXPECT_TRUE(rig.container.app.trafficsProvider()->empty());
    EXPECT_EQ(rig.container.app.totalTrafficProvider(), Traffic{});
}

TEST(StartStop, InitStatusAppliesOrStartsOnce) {
    {
        // Without autoRun the profile is applied once and the proxy stays stopped. The inner
        // scopes end one rig before the next is built.
        ActionsRig rig;
        rig.addProfile(1);
        rig.connect();
        runTask(rig.setup().initStatus());
        EXPECT_FALSE(rig.setup().isStart());
        EXPECT_EQ(rig.journal.count("setupConfig"), 1);
        EXPECT_TRUE(rig.logs.contains("init status"));
    }
    {
        ActionsRig rig;
        rig.setApp([](AppSettingProps& a) { a.autoRun = true; });
        rig.addProfile(1);
        rig.connect();
        runTask(rig.setup().initStatus());
        EXPECT_TRUE(rig.setup().isStart());
        // The second call finds the initial status already dealt with: it logs the cancel and
        // sends no further setupConfig.
        runTask(rig.setup().initStatus());
        EXPECT_TRUE(rig.logs.contains("init status cancel"));
        EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    }
}
