#include <gtest/gtest.h>

#include "core_test_support.h"
#include "platform/system_ops.h"
#include "platform/windows_ops.h"
#include "platform_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kHelperPath = QStringLiteral("C:\\Program Files\\Marlowen\\VantrelHelperService.exe");

// The helper-service side of the machine, as the test scripts it.
struct HelperWorld {
    HelperWorld() { setService(std::nullopt); }

    // none: not installed; otherwise the recorded "sc query" output to give.
    void setService(const std::optional<const char*>& scFixture) {
        if (scFixture) commands.set(kScQuery, {0, recorded(*scFixture)});
        else commands.set(kScQuery, {1060, recorded("sc_query_missing.txt")});
    }

    std::function<QCoro::Task<bool>()> ping() {
        return [this]() -> QCoro::Task<bool> {
            ++pings;
            co_return pingAnswers;
        };
    }

    FakeCommands commands;
    FakeElevation elevation;
    bool pingAnswers = true;
    int pings = 0;
    Windows windows{commands, elevation, ping(), kHelperPath};
    System system{windows, commands};
};

class WindowsOpsTest : public testing::Test {
protected:
    void SetUp() override {
        timings().helperRegisterSettle = 1ms;
        timings().helperRegisterPollDelay = 1ms;
    }
    TimingsScope timingsScope;
    HelperWorld world;
};

}  // namespace

TEST_F(WindowsOpsTest, TheServiceRunsOnlyWhenScSaysSoAndItAnswersTheDigest) {
    struct Case {
        std::optional<const char*> sc;
        bool pingAnswers;
        WindowsHelperServiceStatus expected;
        int pings;
    };
    const Case cases[] = {
        {std::nullopt, true, WindowsHelperServiceStatus::none, 0},  // not installed: no HTTP call at all
        {"sc_query_stopped.txt", true, WindowsHelperServiceStatus::presence, 0},
        {"sc_query_running.txt", false, WindowsHelperServiceStatus::presence, 1},  // another core's digest
        {"sc_query_running.txt", true, WindowsHelperServiceStatus::running, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sc.value_or("not installed"));
        HelperWorld w;
        w.setService(c.sc);
        w.pingAnswers = c.pingAnswers;
        EXPECT_EQ(runTask(w.windows.checkService()), c.expected);
        EXPECT_EQ(w.pings, c.pings);
        EXPECT_EQ(runTask(w.system.checkIsAdmin()), c.expected == WindowsHelperServiceStatus::running);
    }

    // An "sc" that cannot be run is the caller's error.
    world.commands.set(kScQuery, {0, {}, true});
    EXPECT_THROW(runTask(world.windows.checkService()), AppError);
}

TEST_F(WindowsOpsTest, RegistrationBuildsOneElevatedCommandAndWaitsForTheService) {
    const QString create = QStringLiteral(
        "sc create VantrelHelperService binPath= \"C:\\Program Files\\Marlowen\\VantrelHelperService.exe\" start= auto "
        "&& sc start VantrelHelperService");
    struct Case {
        std::optional<const char*> before;
        QString parameters;
    };
    const Case cases[] = {
        {std::nullopt, "/c " + create},
        {"sc_query_stopped.txt",
         "/c taskkill /F /IM VantrelHelperService.exe & sc delete VantrelHelperService & " + create},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("not installed"));
        HelperWorld w;
        w.setService(c.before);
        w.elevation.onExecute = [&w] { w.setService("sc_query_running.txt"); };
        LogRecorder logs;
        EXPECT_TRUE(runTask(w.windows.registerService()));
        EXPECT_EQ(w.elevation.calls, QStringList{"runas cmd.exe " + c.parameters});
        EXPECT_TRUE(logs.contains("windows runas: cmd.exe " + c.parameters + " resultCode:42", LogLevel::warning));
    }

    // Already running: nothing to install, nobody asked.
    world.setService("sc_query_running.txt");
    EXPECT_TRUE(runTask(world.windows.registerService()));
    EXPECT_TRUE(world.elevation.calls.isEmpty());
}

TEST_F(WindowsOpsTest, ARefusedOrFailedInstallationEndsFalseAfterItsChecks) {
    // Refused at the prompt: the checks still run, fifteen of them.
    world.elevation.resultCode = 5;
    EXPECT_FALSE(runTask(world.windows.registerService()));
    EXPECT_EQ(world.commands.calls.count(kScQuery), 1 + 15);

    // Accepted but the service never answers as expected.
    HelperWorld silent;
    silent.pingAnswers = false;
    silent.elevation.onExecute = [&silent] { silent.setService("sc_query_running.txt"); };
    EXPECT_FALSE(runTask(silent.windows.registerService()));
    EXPECT_EQ(silent.pings, 15);

    // A service that comes up although the start was reported refused still ends false.
    HelperWorld odd;
    odd.elevation.resultCode = 32;
    odd.elevation.onExecute = [&odd] { odd.setService("sc_query_running.txt"); };
    EXPECT_FALSE(runTask(odd.windows.registerService()));
}

TEST_F(WindowsOpsTest, RunasCountsOnlyCodesAbove32) {
    const std::vector<std::pair<int, bool>> cases = {{33, true}, {32, false}, {0, false}, {42, true}};
    for (const auto& [code, accepted] : cases) {
        world.elevation.resultCode = code;
        EXPECT_EQ(world.windows.runas("EnableLoopback.exe", ""), accepted) << code;
    }
}

TEST_F(WindowsOpsTest, AuthorisationAsksOnlyWhenTheServiceIsNotUsable) {
    world.setService("sc_query_running.txt");
    EXPECT_EQ(runTask(world.system.authorizeCore()), AuthorizeCode::none);
    EXPECT_TRUE(world.elevation.calls.isEmpty());

    HelperWorld missing;
    missing.elevation.onExecute = [&missing] { missing.setService("sc_query_running.txt"); };
    EXPECT_EQ(runTask(missing.system.authorizeCore()), AuthorizeCode::success);

    HelperWorld refused;
    refused.elevation.resultCode = 5;
    EXPECT_EQ(runTask(refused.system.authorizeCore()), AuthorizeCode::error);
}

TEST_F(WindowsOpsTest, AHelperPathThatWouldBreakTheCommandLineIsNotInstalled) {
    FakeCommands commands;
    commands.set(kScQuery, {1060, recorded("sc_query_missing.txt")});
    FakeElevation elevation;
    auto ping = []() -> QCoro::Task<bool> { co_return false; };
    Windows windows(commands, elevation, ping, "C:\\Users\\me\\%APPDATA%\\x\" & evil & \"\\VantrelHelperService.exe");
    EXPECT_FALSE(runTask(windows.registerService()));
    EXPECT_TRUE(elevation.calls.isEmpty());
}
