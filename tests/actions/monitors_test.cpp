/*
 * Tests the checks that run while the proxy is started: the TUN route, the owner of the system
 * proxy and the keepalive request. The system's side is scripted, with recorded command output for
 * routes, services and the registry, and a loopback server for the keepalive. The checks run by
 * themselves after updateStatus, so the tests wait on tick counts, counters, flags and logs.
 * Counts of log lines and notices matter as much as their presence, because a lasting state must
 * be reported once and not at every check.
 */
#include <gtest/gtest.h>

#include "actions_test_support.h"
#include "loopback_servers.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// TUN wished and allowed (the helper service runs), the proxy started with it.
void startWithTun(ActionsRig& rig) {
    // The service query and the helper's answers must be in place before updateStatus, because TUN
    // has to be really enabled once it returns.
    rig.commands.set("sc query VantrelHelperService", {0, recorded("sc_query_running.txt")});
    rig.helperAnswers = true;
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    ASSERT_TRUE(rig.container.app.realTunEnableProvider());
    ASSERT_TRUE(rig.setup().isStart());
}

// Probes run on every third tick: waits for `probes` more of them.
bool probesPass(ActionsRig& rig, int probes) {
    // For 3 probes this waits for 10 more ticks: any nine in a row contain three probing ticks,
    // and the tenth comes after the last of them. The result is false if 10 s pass first.
    const int ticks = rig.setup().tickCount();
    return waitUntil([&] { return rig.setup().tickCount() >= ticks + 3 * probes + 1; }, 10s);
}

// Compares only the start, so a notice counts whatever text follows.
int count(const QStringList& texts, const QString& start) {
    int n = 0;
    for (const QString& text : texts)
        if (text.startsWith(start)) ++n;
    return n;
}

}  // namespace

// The route stays missing: after the grace five failures restart the core
// once; five more after the restart's own grace switch TUN off and the system
// proxy on. Each run logs its grace once and the probe's answer when it
// changes, not at every check.
TEST(Monitors, ATunRouteThatStaysMissingRestartsOnceThenFallsBack) {
    ActionsRig rig;
    // Off at first, so that finding it on later proves that the fallback switched it on.
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = false; });
    startWithTun(rig);
    ASSERT_TRUE(waitUntil([&] { return rig.logs.contains("[TUN-DIAG] desktop transport startup grace age=0s"); }));
    ASSERT_TRUE(waitUntil([&] { return rig.setup().tunRecoveryAttempted(); }, 10s));
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] desktop transport failed repeatedly; performing one controlled core/TUN recovery",
                                  LogLevel::warning));
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport startup grace age="), 1);
    // Five failures came before the recovery, but the answer changed only once, so there is one
    // line.
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport ok=false"), 1);
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] desktop transport ok=false", LogLevel::warning));
    // One start from connect() and one from the recovery. Waiting for isStart as well makes sure
    // that the second run has begun.
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getIsInit") == 2 && rig.setup().isStart(); }, 10s));

    ASSERT_TRUE(waitUntil([&] { return rig.setup().tunSuppressed(); }, 10s));
    // Both counts are now 2, one for each run, since the restart begins a new grace and forgets
    // the last answer.
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport startup grace age="), 2);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport ok=false"), 2);
    EXPECT_FALSE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(rig.container.settings.networkSettingProvider().systemProxy);
    ASSERT_EQ(rig.notices().size(), 1);
    EXPECT_TRUE(rig.notices()[0].startsWith("TUN failed to take over system traffic after two attempts.; System Proxy"));
    // The fallback restart applies without TUN and runs on.
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getIsInit") == 3 && rig.setup().isStart(); }, 10s));
    // Six ticks contain two probing ticks, enough for a TUN probe to show up if one still ran. The
    // pattern below ends at "ok=", so it would catch either answer.
    spinFor(timings().statusTick * 6);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport ok="), 2);  // no TUN, no TUN probes
}

TEST(Monitors, AWorkingTunRouteKeepsCountingAtZero) {
    ActionsRig rig;
    // Set before the start, so that the first probe after the grace already finds the route.
    rig.commands.set("route print -4", {0, recorded("route_print_tun.txt")});
    startWithTun(rig);
    ASSERT_TRUE(waitUntil([&] { return rig.logs.contains("[TUN-DIAG] desktop transport ok=true"); }, 10s));
    // Three more good probes must pass before the counts mean anything; right after the first one
    // they would hold in any case.
    ASSERT_TRUE(probesPass(rig, 3));
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] desktop transport ok=true"), 1) << "said once, not at every check";
    EXPECT_EQ(rig.setup().tunFailureCount(), 0);
    EXPECT_FALSE(rig.setup().tunRecoveryAttempted());
}

// Without TUN the system proxy is the only way out: when another app holds
// it, the proxy stops and says so.
TEST(Monitors, ASystemProxyHeldByAnotherAppStopsTheProxyWithoutTun) {
    ActionsRig rig;
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = true; });
    rig.commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_other_app.txt")});
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    // The run time becomes empty when the proxy stops, which here happens without any call from
    // the test.
    ASSERT_TRUE(waitUntil([&] { return !rig.container.app.runTimeProvider().has_value(); }, 10s));
    EXPECT_EQ(rig.logs.count("[PROXY-DIAG] desktop system proxy ok=false"), 1);  // a change, not every check
    EXPECT_FALSE(rig.setup().isStart());
    EXPECT_EQ(rig.notices(), QStringList{"System Proxy could not take over traffic — it may be occupied by another proxy "
                                         "app. Quit it and try again."});
    EXPECT_EQ(rig.journal.count("stopListener"), 1);
}

// With TUN carrying the traffic the takeover is only told, once, until a
// probe succeeds again. The checks log only when their answer changes.
TEST(Monitors, ASystemProxyHeldByAnotherAppIsOnlyToldWhileTunCarries) {
    ActionsRig rig;
    rig.commands.set("route print -4", {0, recorded("route_print_tun.txt")});
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = true; });
    const QString takeover = "System Proxy (compatibility mode) has been taken over by another proxy app, so Marlowen's "
                             "compatibility mode is not active.Your traffic is still carried by Marlowen's virtual NIC, "
                             "so browsing is unaffected;To let Marlowen own the system proxy, quit the other proxy app "
                             "and reconnect.";
    // The registry text with this app's own port, which makes the probe succeed when it is put in
    // place later.
    const QString mine = regProxyServerText(rig.container.settings.patchClashConfigProvider().mixedPort);
    rig.commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_other_app.txt")});
    const QString failed = "[PROXY-DIAG] desktop system proxy ok=false";
    const QString passed = "[PROXY-DIAG] desktop system proxy ok=true";
    startWithTun(rig);
    ASSERT_TRUE(waitUntil([&] { return rig.setup().takeoverNoticeShown(); }, 10s));
    // Four more probes see the same takeover, and still there is one notice and one log line.
    ASSERT_TRUE(probesPass(rig, 4));
    EXPECT_EQ(count(rig.notices(), takeover), 1);
    EXPECT_TRUE(rig.setup().isStart());
    EXPECT_EQ(rig.logs.count(failed), 1);
    EXPECT_TRUE(rig.logs.contains(failed, LogLevel::warning));

    rig.commands.set(regQueryLine("ProxyServer"), {0, mine});
    // A good probe clears the flag, and only then can the next takeover be told again.
    ASSERT_TRUE(waitUntil([&] { return !rig.setup().takeoverNoticeShown(); }, 10s));
    ASSERT_TRUE(probesPass(rig, 3));
    EXPECT_EQ(rig.logs.count(passed), 1);
    rig.commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_other_app.txt")});
    ASSERT_TRUE(waitUntil([&] { return count(rig.notices(), takeover) == 2; }, 10s));
    // The answers went false, true, false: two failed lines and one passed line, however many
    // probes ran in each stretch.
    EXPECT_EQ(rig.logs.count(failed), 2);
    EXPECT_EQ(rig.logs.count(passed), 1);
}

TEST(Monitors, TheKeepaliveOnlyLogsAfterItsGrace) {
    // Declared before the rig, so that the server is still there while the rig is being destroyed.
    ScriptedHttpServer check;
    // The server is reachable but answers 500, which counts as a failed keepalive just as no
    // answer would.
    check.on("/generate_204", {500, {}});
    ActionsRig rig;
    rig.actions->context().keepaliveUrl = QUrl(check.url("/generate_204"));
    rig.addProfile(1);
    rig.connect();
    const QString failing = "[KEEPALIVE] 探活连续失败(只记录,唔会重启核心)";
    const QString recovered = "[KEEPALIVE] 隧道探活恢复正常";
    QElapsedTimer clock;
    // Started before the proxy, so the time to the first request includes the whole grace.
    clock.start();
    runTask(rig.setup().updateStatus(true, true));
    ASSERT_TRUE(waitUntil([&] { return check.count("/generate_204") >= 1; }, 10s));
    EXPECT_GE(clock.elapsed(), timings().transportGrace.count());
    // With five failed requests, the fourth and fifth show that the line is not repeated after the
    // third. The proxy keeps running throughout.
    ASSERT_TRUE(waitUntil([&] { return check.count("/generate_204") >= 5; }, 10s));
    EXPECT_EQ(rig.logs.count(failing), 1);  // the third failure only
    EXPECT_TRUE(rig.logs.contains(failing, LogLevel::warning));
    EXPECT_TRUE(rig.setup().isStart());

    check.on("/generate_204", {204, {}});
    ASSERT_TRUE(waitUntil([&] { return rig.logs.count(recovered) == 1; }, 10s));
    // Two more good requests after the recovery show that it is logged once and that the failure
    // count stays at 0.
    const int seen = check.count("/generate_204");
    ASSERT_TRUE(waitUntil([&] { return check.count("/generate_204") >= seen + 2; }, 10s));
    EXPECT_EQ(rig.logs.count(recovered), 1);
    EXPECT_EQ(rig.setup().keepaliveFailureCount(), 0);
}

TEST(Monitors, NoKeepaliveWithoutAMixedPort) {
    ScriptedHttpServer check;
    check.on("/generate_204", {204, {}});
    ActionsRig rig;
    rig.actions->context().keepaliveUrl = QUrl(check.url("/generate_204"));
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().updateStatus(true, true));
    // Changed after the start but within the grace, so the port is already 0 when the first
    // keepalive would be due.
    rig.setPatch([](PatchClashConfig& p) { p.mixedPort = 0; });
    // The grace and four intervals leave room for several requests, so a count of 0 means they
    // were skipped and not merely late.
    spinFor(timings().transportGrace + timings().keepaliveInterval * 4);
    EXPECT_EQ(check.count("/generate_204"), 0);
    EXPECT_TRUE(rig.setup().isStart());
}
