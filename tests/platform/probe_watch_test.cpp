/*
 * Exercises the failure counting in ProbeWatch with the proxy and TUN probes of System running
 * over faked commands. The probes read the answer table when they run, so changing the port
 * between two calls turns a pass into a failure. Results count only within a run opened by
 * startRun(). Holding the commands keeps a probe pending while the test starts another one, ends
 * the run or changes a condition; the outcome is read after the release.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/probe_watch.h"
#include "platform/system_ops.h"
#include "platform_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Outcome = ProbeWatch::Outcome;

// The system-proxy probe over recorded registry answers that the test switches.
struct Machine {
    Machine() { pointAt(27890); }
    // The recorded server text contains 27890, and replacing those digits is all it takes to
    // change the proxy: after pointAt(8080) the probe, which asks about 27890, answers false.
    void pointAt(int port) {
        commands.set(regQueryLine("ProxyEnable"), {0, recorded("reg_query_proxy_enable_on.txt")});
        commands.set(regQueryLine("ProxyServer"),
                     {0, recorded("reg_query_proxy_server_plain.txt").replace("27890", QString::number(port))});
    }
    // The callable keeps a pointer to this Machine, which must stay alive and in place until the
    // probe has finished.
    std::function<QCoro::Task<bool>()> systemProxyProbe() {
        return [this] { return system.verifyDesktopSystemProxy(27890); };
    }
    std::function<QCoro::Task<bool>()> tunProbe() {
        return [this] { return system.verifyDesktopTunTransport(); };
    }

    // Members are built in the order they are declared: windows needs both fakes and system needs
    // windows, so the fakes come first.
    FakeCommands commands;
    FakeElevation elevation;
    Windows windows{commands, elevation, []() -> QCoro::Task<bool> { co_return true; }, QStringLiteral("C:\\h.exe")};
    System system{windows, commands};
};

// Each probe runs to its end before the next one starts; overlapping ones would be skipped instead
// of counted.
std::vector<Outcome> probeTimes(ProbeWatch& watch, const std::function<QCoro::Task<bool>()>& probe, int times) {
    std::vector<Outcome> outcomes;
    for (int i = 0; i < times; ++i) outcomes.push_back(runTask(watch.probe(probe)));
    return outcomes;
}

}  // namespace

TEST(ProbeWatch, ActsAfterTheStatedRunOfFailuresAndASuccessStartsOver) {
    Machine machine;
    ProbeWatch systemProxy(ProbeWatch::kSystemProxyFailureLimit);
    systemProxy.startRun();
    EXPECT_EQ(runTask(systemProxy.probe(machine.systemProxyProbe())), Outcome::passed);
    machine.pointAt(8080);  // another app took the system proxy
    EXPECT_EQ(probeTimes(systemProxy, machine.systemProxyProbe(), 2), (std::vector{Outcome::failed, Outcome::failed}));
    machine.pointAt(27890);
    EXPECT_EQ(runTask(systemProxy.probe(machine.systemProxyProbe())), Outcome::passed);
    machine.pointAt(8080);
    // The pass in between cleared the two earlier failures, so the limit is hit on the third
    // failure of this series and not on the first. The fourth is a plain failure again: the limit
    // is not reported anew right after it was hit.
    EXPECT_EQ(probeTimes(systemProxy, machine.systemProxyProbe(), 4),
              (std::vector{Outcome::failed, Outcome::failed, Outcome::limitHit, Outcome::failed}));

    ProbeWatch tun(ProbeWatch::kTunFailureLimit);
    tun.startRun();
    // This table has no TUN route, so all six probes fail, and the fifth one hits the TUN limit.
    machine.commands.set("route print -4", {0, recorded("route_print_plain.txt")});
    EXPECT_EQ(probeTimes(tun, machine.tunProbe(), 6),
              (std::vector{Outcome::failed, Outcome::failed, Outcome::failed, Outcome::failed, Outcome::limitHit,
                           Outcome::failed}));
}

TEST(ProbeWatch, OnlyOneProbeIsOutAtATime) {
    Machine machine;
    machine.pointAt(8080);
    ProbeWatch watch(ProbeWatch::kSystemProxyFailureLimit);
    watch.startRun();
    machine.commands.hold();  // a slow registry
    // The task starts running at once and stops at the closed gate, so the watch is already busy
    // before anything waits for first.
    auto first = watch.probe(machine.systemProxyProbe());
    EXPECT_TRUE(watch.inFlight());
    // Both calls end while the gate is still closed, so a skipped probe waits for no command.
    // Neither is counted, as failures() is 1 at the end.
    EXPECT_EQ(runTask(watch.probe(machine.systemProxyProbe())), Outcome::skipped);
    EXPECT_EQ(runTask(watch.probe(machine.systemProxyProbe())), Outcome::skipped);
    machine.commands.release();
    EXPECT_EQ(runTask(std::move(first)), Outcome::failed);
    EXPECT_EQ(watch.failures(), 1);
}

TEST(ProbeWatch, AnAnswerThatArrivesAfterTheRunEndedCountsForNothing) {
    Machine machine;
    machine.pointAt(8080);
    ProbeWatch watch(ProbeWatch::kSystemProxyFailureLimit);
    watch.startRun();
    EXPECT_EQ(probeTimes(watch, machine.systemProxyProbe(), 2), (std::vector{Outcome::failed, Outcome::failed}));

    // The proxy stops while the third probe is out: no action on a stopped proxy.
    machine.commands.hold();
    // With two failures on record, this third one would hit the limit if it still counted.
    auto late = watch.probe(machine.systemProxyProbe());
    watch.stopRun();
    machine.commands.release();
    EXPECT_EQ(runTask(std::move(late)), Outcome::ignored);
    EXPECT_EQ(runTask(watch.probe(machine.systemProxyProbe())), Outcome::skipped);  // no run, no probe

    // A new run starts from nothing, and a probe of the old run still out is ignored too.
    machine.commands.hold();
    watch.startRun();
    auto fromThisRun = watch.probe(machine.systemProxyProbe());
    // A run is active again when the answer arrives, so it is not enough to check that some run is
    // on: the probe has to belong to the current one.
    watch.startRun();
    machine.commands.release();
    EXPECT_EQ(runTask(std::move(fromThisRun)), Outcome::ignored);
    EXPECT_EQ(watch.failures(), 0);

    // The caller's own condition (the TUN probe: TUN still on) is asked after the wait.
    bool tunOn = true;
    machine.commands.hold();
    // The run started last is still active, so the condition turning false is the only thing that
    // can make this outcome ignored.
    auto probing = watch.probe(machine.systemProxyProbe(), [&tunOn] { return tunOn; });
    tunOn = false;
    machine.commands.release();
    EXPECT_EQ(runTask(std::move(probing)), Outcome::ignored);
    EXPECT_EQ(watch.failures(), 0);
}
