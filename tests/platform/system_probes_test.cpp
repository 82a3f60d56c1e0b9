/*
 * Feeds recorded Windows command output to System and checks what it concludes about the system
 * proxy, the TUN route and other programs' tunnels. A case builds a fresh ProbeWorld, fills the
 * answer table, runs one query and compares the result, in places also the number of commands
 * used. A command line absent from the table raises just like one set to fail, so the entries must
 * match the exact text System asks for. Failures end as a negative answer plus a log line.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "platform/system_ops.h"
#include "platform_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct ProbeWorld {
    FakeCommands commands;
    FakeElevation elevation;
    Windows windows{commands, elevation, []() -> QCoro::Task<bool> { co_return true; }, QStringLiteral("C:\\h.exe")};
    System system{windows, commands};
};

const QString kRoute = QStringLiteral("route print -4");

}  // namespace

TEST(SystemProxyProbe, ReadsProxyEnableThenProxyServer) {
    struct Case {
        const char* name;
        FakeCommands::Answer enable;
        // Empty where the probe has to stop after ProxyEnable. A needless second query would raise
        // in the fake, but it is noted before that, so the count of commands would give it away.
        std::optional<FakeCommands::Answer> server;
        int port;
        bool expected;
        int commands;
    };
    // The port has to match as a whole: the plain recording holds 27890, and asking it for 7890
    // gives false although those digits are its tail. "switched off" and "never set" are settled
    // by the first query, hence one command; the others need both.
    const Case cases[] = {
        {"ours", {0, recorded("reg_query_proxy_enable_on.txt")}, FakeCommands::Answer{0, recorded("reg_query_proxy_server_plain.txt")},
         27890, true, 2},
        {"digits of another port", {0, recorded("reg_query_proxy_enable_on.txt")},
         FakeCommands::Answer{0, recorded("reg_query_proxy_server_plain.txt")}, 7890, false, 2},
        {"per protocol", {0, recorded("reg_query_proxy_enable_on.txt")},
         FakeCommands::Answer{0, recorded("reg_query_proxy_server_per_protocol.txt")}, 7890, true, 2},
        {"another app's proxy", {0, recorded("reg_query_proxy_enable_on.txt")},
         FakeCommands::Answer{0, recorded("reg_query_proxy_server_other_app.txt")}, 8080, false, 2},
        {"switched off", {0, recorded("reg_query_proxy_enable_off.txt")}, std::nullopt, 27890, false, 1},
        {"never set", {1, recorded("reg_query_missing_value.txt")}, std::nullopt, 27890, false, 1},
        {"no server value", {0, recorded("reg_query_proxy_enable_on.txt")},
         FakeCommands::Answer{1, recorded("reg_query_missing_value.txt")}, 27890, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call list starts empty with each new world, which the count below relies on.
        ProbeWorld w;
        w.commands.set(regQueryLine("ProxyEnable"), c.enable);
        if (c.server) w.commands.set(regQueryLine("ProxyServer"), *c.server);
        EXPECT_EQ(runTask(w.system.verifyDesktopSystemProxy(c.port)), c.expected);
        EXPECT_EQ(w.commands.calls.size(), c.commands);
    }
}

TEST(SystemProxyProbe, ACommandThatFailsReadsAsNoAndIsLogged) {
    ProbeWorld w;
    // The third field makes the fake raise. Its message starts with the program name, which is
    // where "reg: cannot be run" in the expected log line comes from.
    w.commands.set(regQueryLine("ProxyEnable"), {0, {}, true});
    LogRecorder logs;
    EXPECT_FALSE(runTask(w.system.verifyDesktopSystemProxy(27890)));
    EXPECT_TRUE(logs.contains("desktop system proxy probe failed: reg: cannot be run", LogLevel::warning));
}

TEST(TunProbe, LooksForTheCoresRouteWhateverTheExitCode) {
    struct Case {
        const char* fixture;
        int exitCode;
        bool expected;
    };
    // The second case pairs a TUN route with exit code 1 and still expects true, so the printed
    // table alone decides.
    for (const Case& c : {Case{"route_print_tun.txt", 0, true}, Case{"route_print_tun_198_19.txt", 1, true},
                          Case{"route_print_plain.txt", 0, false}}) {
        SCOPED_TRACE(c.fixture);
        ProbeWorld w;
        w.commands.set(kRoute, {c.exitCode, recorded(c.fixture)});
        EXPECT_EQ(runTask(w.system.verifyDesktopTunTransport()), c.expected);
    }
    ProbeWorld broken;
    broken.commands.set(kRoute, {0, {}, true});
    LogRecorder logs;
    EXPECT_FALSE(runTask(broken.system.verifyDesktopTunTransport()));
    EXPECT_TRUE(logs.contains("desktop TUN probe failed: ", LogLevel::warning));
}

TEST(TunnelDetection, NamesTheFirstMarkerWhoseProgramHoldsATunRoute) {
    struct Case {
        const char* name;
        const char* processes;
        const char* routes;
        std::optional<QString> expected;
        int routeQueries;
    };
    // The route table is queried anew for each program found until one query settles it: the same
    // process list costs one query when the table has a TUN route and three when it has none. With
    // no known program running there is no query at all, even though the recorded table does
    // contain a TUN route.
    const Case cases[] = {
        {"two programs with a route", "tasklist_tunnels.txt", "route_print_tun.txt", QStringLiteral("clashx"), 1},
        {"a program without a route", "tasklist_sing_box.txt", "route_print_plain.txt", std::nullopt, 1},
        {"three programs, no route", "tasklist_tunnels.txt", "route_print_plain.txt", std::nullopt, 3},
        {"none running", "tasklist_plain.txt", "route_print_tun.txt", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWorld w;
        w.commands.set("tasklist", {0, recorded(c.processes)});
        w.commands.set(kRoute, {0, recorded(c.routes)});
        EXPECT_EQ(runTask(w.system.detectThirdPartyTunnel()), c.expected);
        // Counts only the route queries, as the tasklist call is in the same list.
        EXPECT_EQ(w.commands.calls.count(kRoute), c.routeQueries);
    }

    ProbeWorld broken;
    broken.commands.set("tasklist", {0, {}, true});
    LogRecorder logs;
    // A failed detection gives the same empty result as finding nothing, so only the log tells
    // them apart. It is logged at info level, whereas the two probes above use warning.
    EXPECT_EQ(runTask(broken.system.detectThirdPartyTunnel()), std::nullopt);
    EXPECT_TRUE(logs.contains("third-party tunnel detection failed: ", LogLevel::info));
}
