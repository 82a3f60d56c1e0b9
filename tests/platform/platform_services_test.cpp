/*
 * Checks the battery permission flag, the interface name and address helpers, the process-wide
 * system helpers and the exit requests. Work that is not finished when its call returns is awaited
 * with waitUntil or runTask. The exit tests go from a signal or a direct request to the registered
 * listener, a coroutine that stands in for the app's exit.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QCoroTimer>
#include <QElapsedTimer>

#include "common/utils.h"
#include "core/platform_services.h"
#include "core_test_support.h"
#include "platform/exit_requests.h"
#include "platform/permissions.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(Permissions, OnThisPlatformTheBatteryFlagSettlesToNoAndItsLoadingEnds) {
    TimingsScope timingsScope;
    timings().loadingMinimum = 0ms;
    // Starts as true, so the false at the end can only come from check().
    Cell<bool> batteryOptimizationDisable{true};
    Loading loading;
    loading.start();
    Permissions permissions(batteryOptimizationDisable, loading);
    permissions.check();
    EXPECT_TRUE(waitUntil([&] { return !loading.get(); }));
    EXPECT_FALSE(batteryOptimizationDisable.get());
}

TEST(NetworkInterfaceHelpers, WifiNamesAndIPv4Addresses) {
    using I = NetworkInterfaceInfo;
    struct Case {
        const char* name;
        bool wifi;
    };
    // The name alone decides, as no addresses are given: eth0 counts as Wi-Fi while eth1 and
    // wlp3s0 do not, and a numbered name such as "Wi-Fi 2" still matches.
    for (const Case& c : {Case{"Wi-Fi 2", true}, Case{"WLAN", true}, Case{"wlp3s0", false}, Case{"Ethernet", false},
                          Case{"eth0", true}, Case{"eth1", false}, Case{"en0", true}}) {
        EXPECT_EQ((I{c.name, {}}).isWifi(), c.wifi) << c.name;
    }
    // One IPv4 address among IPv6 ones is enough; a list with IPv6 alone is not.
    EXPECT_FALSE((I{"Ethernet", {"fe80::1", "2001:db8::5"}}).includesIPv4());
    EXPECT_TRUE((I{"Ethernet", {"fe80::1", "192.168.1.5"}}).includesIPv4());
}

TEST(PlatformServices, TheProcessWideOnesSeeNoHelperServiceInAFreshHome) {
    EXPECT_EQ(runTask(windowsOps().checkService()), WindowsHelperServiceStatus::none);
    EXPECT_FALSE(runTask(systemOps().checkIsAdmin()));
}

// A termination signal asks for the app's exit on the UI thread instead of
// ending the process on the spot; a burst of them asks once.
TEST(ExitRequests, TerminationSignalsRunTheExitFromTheEventLoop) {
    LogRecorder logs;
    int exits = 0;
    exitRequests().listen([&exits]() -> QCoro::Task<> {
        ++exits;
        co_return;
    });
    ::raise(SIGTERM);
    // raise() returns only after the handler has run, so a count still at 0 shows that the handler
    // left the exit for later.
    EXPECT_EQ(exits, 0) << "not inside the signal handler";
    ASSERT_TRUE(waitUntil([&] { return exits == 1; }));
    EXPECT_TRUE(logs.contains("exit requested: SIGTERM"));

    ::raise(SIGHUP);
    ::raise(SIGINT);
    ASSERT_TRUE(waitUntil([&] { return exits == 2; }));
    // The wait above ends as soon as the second exit has run; these 50 ms give a wrongly queued
    // third one time to show up.
    spinFor(50ms);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(logs.contains("exit requested: SIGINT"));
    // The listener holds a reference to the local exits, so it has to be replaced before this
    // function returns.
    exitRequests().listen({});
}

// The end of the session is answered only once the exit is done, or at the
// latest after the exit fallback when it hangs.
TEST(ExitRequests, AWaitingRequestReturnsWhenTheExitIsDoneOrAtTheFallback) {
    TimingsScope timingsScope;
    // The fallback lies between the two listeners: the 50 ms exit finishes before it, the 60 s one
    // cannot.
    timings().exitFallback = 150ms;
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "hangs" : "finishes");
        ExitRequests requests;
        const auto finished = std::make_shared<bool>(false);
        requests.listen([finished, hangs]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(hangs ? 60s : 50ms);
            *finished = true;
        });
        QElapsedTimer clock;
        clock.start();
        requests.request("end of session", true);
        // With true as its second argument the request returns only after waiting: at about 50 ms
        // with the exit done, or at the 150 ms fallback with it still asleep.
        EXPECT_EQ(*finished, !hangs);
        EXPECT_LT(clock.elapsed(), 1000);
        if (hangs) {
            // The bound is 10 ms under the fallback, which tolerates a timer that fires slightly
            // early.
            EXPECT_GE(clock.elapsed(), 140);
        }
    }
}
