/*
 * Drives SystemAction against real state, with its outside effects replaced by callbacks and a
 * fake proxy channel that count or record. The exit tests share a fixture in which the core either
 * answers its shutdown or stays silent until a promise is finished, so that the order of the steps
 * and the fallback can be watched. The other tests cover going back, the switches, the window's
 * visibility and the local address. Each passes in just the services it needs and leaves the rest
 * of the struct empty.
 */
#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QWindow>

#include "errors/errors.h"
#include "common/timings.h"
#include "platform/system_proxy.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "shell/window_service.h"
#include "shell_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// A system-proxy channel that records and may fail.
struct FakeProxyPlatform : ProxyPlatform {
    int stops = 0;
    bool raise = false;
    QCoro::Task<std::optional<bool>> startProxy(int, QStringList) override { co_return true; }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        // Counted before the throw, so a stop that fails still shows in the count.
        ++stops;
        if (raise) throw AppError("channel gone");
        co_return true;
    }
};

struct ExitFixture : ::testing::Test {
    test::ShellState state;
    // Owned by proxy below, which takes it over in its initialiser; this pointer only lets the
    // tests read stops and set raise. It must stay declared before proxy.
    FakeProxyPlatform* platform = new FakeProxyPlatform;
    ProxyChannel proxy{std::unique_ptr<ProxyPlatform>(platform)};
    Tray tray;
    int exits = 0;
    bool coreDestroyed = false;
    std::shared_ptr<QPromise<void>> coreAnswer = std::make_shared<QPromise<void>>();

    void SetUp() override {
        timings().exitFallback = 200ms;
        // Draws the tray first, so that a null icon() after the exit means that the exit removed
        // it.
        test::runTask(tray.update(TrayState{}));
    }
    void TearDown() override { timings() = Timings{}; }

    // Builds the services for an exit. With coreAnswers false, destroyCore waits on coreAnswer and
    // sets coreDestroyed only once a test finishes that promise.
    SystemAction::Services services(bool coreAnswers) {
        SystemAction::Services s;
        s.proxy = &proxy;
        s.tray = &tray;
        s.exitProcess = [this] { ++exits; };
        auto answer = coreAnswer;
        // A coroutine lambda reads its captures from the lambda object and not from its own frame,
        // so that object must live as long as the task runs.
        s.destroyCore = [this, coreAnswers, answer]() -> QCoro::Task<> {
            if (!coreAnswers) {
                QFuture<void> never = answer->future();
                co_await never;  // the core never answers the shutdown
            }
            coreDestroyed = true;
        };
        return s;
    }
};

}  // namespace

TEST_F(ExitFixture, ExitClearsTheProxyRemovesTheTrayEndsTheCoreAndTheProcess) {
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services(true));
    test::runTask(system.handleExit());
    EXPECT_EQ(platform->stops, 1);
    EXPECT_EQ(tray.icon(), nullptr);
    EXPECT_TRUE(coreDestroyed);
    EXPECT_EQ(exits, 1);
}

TEST_F(ExitFixture, ACoreThatNeverAnswersStillEndsTheProcessWithinTheFallback) {
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services(false));
    QElapsedTimer clock;
    clock.start();
    // The task is kept in a variable and not run to its end, since the core's step never completes
    // here; exits is what tells that the fallback has struck.
    auto exiting = system.handleExit();
    ASSERT_TRUE(test::waitUntil([&] { return exits > 0; }, 2s));
    // The fixture sets the fallback to 200 ms; the bounds of 150 and 1000 ms leave room for coarse
    // timers and a busy machine.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_FALSE(coreDestroyed);
    // The core stays silent for good: the exit that waits on it must never resume
    // after this test's objects are gone.
    static std::vector<std::shared_ptr<QPromise<void>>> silentForever;
    // Destroying the last owner of an unfinished QPromise cancels and finishes its future, which
    // would resume the waiting exit. The static list keeps an owner until the process ends.
    silentForever.push_back(coreAnswer);
}

// Several sources may ask at once (the tray, a signal, the end of the
// session): one exit runs, and a later request ends with it.
TEST_F(ExitFixture, ASecondRequestWaitsForTheExitUnderWay) {
    // Far longer than the 50 ms waited below, so the fallback cannot end the first exit before the
    // core answers.
    timings().exitFallback = 5s;
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services(false));
    auto first = system.handleExit();
    bool secondDone = false;
    // The system and the flag are passed as parameters because a coroutine keeps those in its
    // frame; captures would be gone with this temporary lambda at the end of the statement.
    auto second = [](SystemAction& s, bool& done) -> QCoro::Task<> {
        auto exiting = s.handleExit();
        co_await std::move(exiting);
        done = true;
    }(system, secondDone);
    test::spinFor(50ms);
    EXPECT_FALSE(secondDone);
    coreAnswer->finish();  // the core answers after all
    ASSERT_TRUE(test::waitUntil([&] { return secondDone; }));
    EXPECT_EQ(platform->stops, 1);
    EXPECT_EQ(exits, 1);
}

// The last save of the settings runs beside the other steps, and the process
// ends only once it is written, also when clearing the system proxy fails.
TEST_F(ExitFixture, TheProcessEndsOnlyOnceTheWaitingSavesAreWritten) {
    timings().exitFallback = 5s;
    platform->raise = true;
    auto written = std::make_shared<QPromise<void>>();
    written->start();
    int flushes = 0;
    SystemAction::Services s = services(true);
    s.flushSaves = [&flushes, written]() -> QCoro::Task<> {
        ++flushes;
        QFuture<void> writing = written->future();
        co_await writing;
    };
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, s);
    auto exiting = system.handleExit();
    // The event loop has not turned since the call, so both the save and the proxy's stop were
    // started before handleExit() first gave control back.
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(platform->stops, 1) << "not held back by the save";
    test::spinFor(50ms);
    EXPECT_EQ(exits, 0);
    written->finish();
    ASSERT_TRUE(test::waitUntil([&] { return exits == 1; }));
    EXPECT_EQ(flushes, 1);
}

TEST_F(ExitFixture, AFailingProxyResetStillRemovesTheTrayAndExitsAtOnce) {
    platform->raise = true;
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services(true));
    // The error reaches the caller only after the other steps: by the time it is caught the tray
    // is gone and the process has been ended once.
    EXPECT_THROW(test::runTask(system.handleExit()), AppError);
    EXPECT_EQ(tray.icon(), nullptr);
    EXPECT_EQ(exits, 1) << "ends at once, not after the fallback";
}

TEST(SystemActionBack, HidesAfterSavingTheLatestSettingsUnlessBlocked) {
    test::ShellState state;
    Window window;
    QWindow w;
    window.attach(&w);
    test::runTask(window.show());
    std::vector<Config> saved;
    int exits = 0;
    SystemAction::Services services;
    services.window = &window;
    services.saveConfig = [&](Config config) -> QCoro::Task<bool> {
        saved.push_back(config);
        co_return true;
    };
    services.exitProcess = [&] { ++exits; };
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services);

    // While back is blocked the request does nothing at all: the window stays and no settings are
    // saved.
    state.app.backBlock();
    test::runTask(system.handleBackOrExit());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(saved.empty());
    state.app.unBackBlock();

    // Changed after the SystemAction was built, so the saved config shows that the settings are
    // read at the moment of the request.
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.testUrl = "http://latest.test"; return p; });
    test::runTask(system.handleBackOrExit());
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].appSettingProps.testUrl, "http://latest.test");
    EXPECT_EQ(exits, 0);

    // minimizeOnExit is on by default, which is why the call above only hid the window. With it
    // off the same call goes on to the exit, which here has to manage with no proxy, tray or core
    // service given.
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.minimizeOnExit = false; return p; });
    test::runTask(system.handleBackOrExit());
    EXPECT_EQ(exits, 1);
}

TEST(SystemActionSwitches, FlipOneFieldAndKeepTheRest) {
    test::ShellState state;
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, {});
    const Tun before = state.settings.patchClashConfigProvider().tun;
    system.updateTun();
    EXPECT_EQ(state.settings.patchClashConfigProvider().tun.enable, !before.enable);
    system.updateTun();
    // Two flips must give back an equal Tun, so a field lost on the way would show here.
    EXPECT_EQ(state.settings.patchClashConfigProvider().tun, before);

    const bool proxy = state.settings.networkSettingProvider().systemProxy;
    system.updateSystemProxy();
    EXPECT_EQ(state.settings.networkSettingProvider().systemProxy, !proxy);
    system.updateAutoLaunch();
    EXPECT_TRUE(state.settings.appSettingProvider().autoLaunch);
}

TEST(SystemActionVisibility, TogglesTheWindow) {
    test::ShellState state;
    Window window;
    QWindow w;
    window.attach(&w);
    SystemAction::Services services;
    services.window = &window;
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services);
    test::runTask(system.updateVisible());
    EXPECT_TRUE(w.isVisible());
    test::runTask(system.updateVisible());
    EXPECT_FALSE(w.isVisible());
}

TEST(SystemActionLocalIp, ReadsAsNothingWhileTheAddressIsReadAgain) {
    timings().localIpRefreshDelay = 50ms;
    test::ShellState state;
    state.app.localIpProvider.set("10.0.0.2");
    SystemAction::Services services;
    services.localIpAddress = [] { return QStringLiteral("192.168.1.5"); };
    SystemAction system(state.settings, state.app, state.derived.trayStateProvider, services);
    auto updating = system.updateLocalIp();
    // The old address is cleared before the task first waits, so the views see no stale value
    // meanwhile; the new one is there when the task ends.
    EXPECT_EQ(state.app.localIpProvider(), std::nullopt);
    test::runTask(std::move(updating));
    EXPECT_EQ(state.app.localIpProvider(), "192.168.1.5");
    timings() = Timings{};
}
