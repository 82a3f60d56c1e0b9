/*
 * Checks how changes in observed state and in the network connection lead to calls on services and
 * to new values in the app state. The fixture feeds AppStateManager from cells that a test sets by
 * hand and counts what the manager asks for. The connectivity tests instead script the connection
 * kinds and the Wi-Fi name, then read the name, the denial flag and the check counter from the
 * state. Some reactions are immediate and others are debounced or asynchronous, which is why some
 * checks follow a wait and others do not.
 */
#include <gtest/gtest.h>

#include "common/log.h"
#include "common/timings.h"
#include "platform/connectivity.h"
#include "platform/wifi_ssid.h"
#include "shell/app_state_manager.h"
#include "shell/connectivity_manager.h"
#include "shell/system_action.h"
#include "shell_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

struct AppStateFixture : ::testing::Test {
    test::ShellState state;
    test::RecordingActions actions;
    // Stands in for derived state, so a test can change one input without going through the
    // settings.
    Cell<VM3<bool, int, bool>> checkIp{VM3<bool, int, bool>{false, 0, true}};
    Cell<bool> suspend{false};
    Cell<bool> isStart{false};
    std::vector<bool> suspensions;
    int networkChecks = 0;
    int updateChecks = 0;
    std::unique_ptr<ThemeAction> theme;
    std::unique_ptr<AppStateManager> manager;

    void SetUp() override {
        // Set before the manager is built. The 100 ms pauses in the tests are twice this value,
        // enough for a debounced call to show up.
        timings().debounceDefault = 50ms;
        theme = std::make_unique<ThemeAction>(state.app, [] { return Brightness::dark; },
                                              [](std::function<void()> f) { f(); });
        AppStateManager::Inputs inputs;
        inputs.checkIp = &checkIp;
        inputs.config = &state.settings.configProvider;
        inputs.needUpdateGroups = &state.derived.needUpdateGroupsProvider;
        inputs.suspend = &suspend;
        inputs.isStart = &isStart;
        AppStateManager::Services services;
        services.startNetworkCheck = [this] { ++networkChecks; };
        services.setSuspended = [this](bool value) -> QCoro::Task<> {
            // Keeps the values in order, so a test sees both how often suspension was requested
            // and with what.
            suspensions.push_back(value);
            co_return;
        };
        services.silentCheckUpdate = [this](std::optional<Millis>) -> QCoro::Task<> {
            ++updateChecks;
            co_return;
        };
        // Runs the callback at once, as no frame is ever drawn here.
        services.afterNextFrame = [](std::function<void()> f) { f(); };
        // Built last, because it takes the inputs, the theme and the services prepared above, and
        // the silent update check already runs as part of starting it.
        manager = std::make_unique<AppStateManager>(state.app, inputs, actions, *theme, services);
    }
    void TearDown() override { timings() = Timings{}; }
};

}  // namespace

TEST_F(AppStateFixture, NothingFiresForTheValuesPresentAtStart) {
    // The manager must react to changes only; acting on initial values would save or check on
    // every start.
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(networkChecks, 0);
    EXPECT_EQ(updateChecks, 1) << "the silent update check starts with the manager";
}

TEST_F(AppStateFixture, SettingsChangesAreSavedAndCheckIpNeedsInitAndTheCard) {
    state.settings.appSettingProvider.update([](AppSettingProps p) { p.openLogs = true; return p; });
    EXPECT_EQ(actions.count("save"), 1);

    // A check needs both flags true. The first two steps each leave one of them false; the third
    // sets both and starts exactly one check.
    checkIp.set({false, 1, true});
    EXPECT_EQ(networkChecks, 0);
    checkIp.set({true, 1, false});
    EXPECT_EQ(networkChecks, 0);
    checkIp.set({true, 2, true});
    EXPECT_EQ(networkChecks, 1);
}

TEST_F(AppStateFixture, SuspensionWaitsForQuietAndOnlyWhileRunning) {
    suspend.set(true);
    test::spinFor(100ms);
    EXPECT_TRUE(suspensions.empty()) << "the proxy is stopped";

    isStart.set(true);
    // Read before the flips below, so the final comparison covers just the debounced reaction.
    const int checks = state.app.checkIpNumProvider();
    // Both changes fall within the 50 ms quiet period, so only the last value counts: one call
    // with true, and one step of the check counter.
    suspend.set(false);
    suspend.set(true);
    ASSERT_TRUE(test::waitUntil([&] { return !suspensions.empty(); }));
    // A second, late call would arrive within this pause and make the list longer.
    test::spinFor(100ms);
    EXPECT_EQ(suspensions, std::vector<bool>{true});
    EXPECT_EQ(state.app.checkIpNumProvider(), checks + 1);
}

TEST_F(AppStateFixture, ResumingRefreshesWhatMayBeStale) {
    manager->onLifecycleChanged("inactive");
    EXPECT_TRUE(actions.calls.empty());
    manager->onLifecycleChanged("resumed");
    EXPECT_EQ(actions.count("tryCheckIp"), 1);
    EXPECT_EQ(actions.count("refreshUser"), 1);
    // One check from starting the manager and one from resuming.
    EXPECT_EQ(updateChecks, 2);

    manager->onBrightnessChanged();
    // Dark is what the reader given to ThemeAction in SetUp returns.
    EXPECT_EQ(state.app.systemBrightnessProvider(), Brightness::dark);
}

TEST(Connectivity, WifiNameFollowsTheConnectionKind) {
    test::ShellState state;
    ScriptedConnectivity service;
    FixedWifiSsid wifi;
    wifi.setSsid("Office");
    std::vector<QList<ConnectivityResult>> reported;
    ConnectivityManager manager(service, wifi, state.app, [&](const QList<ConnectivityResult>& k) { reported.push_back(k); });

    service.set({ConnectivityResult::wifi});
    // The name is not there as soon as the kind changes, so the test waits for it. Clearing it
    // further down is checked without a wait, because a stale name must not linger.
    ASSERT_TRUE(test::waitUntil([&] { return state.app.currentSSIDProvider().has_value(); }));
    EXPECT_EQ(state.app.currentSSIDProvider(), "Office");
    service.set({ConnectivityResult::wifi});  // the same list is not reported again
    service.set({ConnectivityResult::ethernet});
    EXPECT_EQ(state.app.currentSSIDProvider(), std::nullopt) << "cleared at once";
    // Three calls to set, but the repeated Wi-Fi list is dropped, which leaves two reports.
    EXPECT_EQ(reported.size(), 2u);
}

// Without location permission the system gives no Wi-Fi name: that is told
// apart from being off Wi-Fi, kept for the on-demand page, and logged once.
TEST(Connectivity, AWifiNameTheSystemRefusesIsToldApartAndLoggedOnce) {
    test::ShellState state;
    ScriptedConnectivity service;
    FixedWifiSsid wifi;
    wifi.setLocationDenied();
    QStringList warnings;
    commonPrint().setAttachedSink([&](const Log& line) {
        // Filters by text, so that unrelated log lines do not disturb the count.
        if (line.payload.contains("location permission")) warnings << line.payload;
    });
    ConnectivityManager manager(service, wifi, state.app, [](const QList<ConnectivityResult>&) {});

    service.set({ConnectivityResult::wifi});
    ASSERT_TRUE(test::waitUntil([&] { return state.app.wifiNameDeniedProvider(); }));
    EXPECT_EQ(state.app.currentSSIDProvider(), std::nullopt);
    service.set({ConnectivityResult::ethernet});
    EXPECT_FALSE(state.app.wifiNameDeniedProvider()) << "off Wi-Fi there is no name to refuse";
    service.set({ConnectivityResult::wifi});
    ASSERT_TRUE(test::waitUntil([&] { return state.app.wifiNameDeniedProvider(); }));
    // The denial was met twice, with ethernet in between, yet it is logged a single time.
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();

    // Allowed again: the name comes, and the notice goes.
    wifi.setSsid("Office");
    // A repeated list is not reported, so the connection has to leave Wi-Fi and come back before
    // the name is asked for again.
    service.set({ConnectivityResult::ethernet});
    service.set({ConnectivityResult::wifi});
    ASSERT_TRUE(test::waitUntil([&] { return state.app.currentSSIDProvider() == QString("Office"); }));
    EXPECT_FALSE(state.app.wifiNameDeniedProvider());
    // The sink refers to the local list of warnings and must be detached before that list is gone.
    commonPrint().setAttachedSink(nullptr);
}

TEST(Connectivity, VpnComingOrGoingDoesNotAskForAnExitAddressCheck) {
    test::ShellState state;
    int localIpUpdates = 0;
    // Called directly with lists of kinds, so no manager or service is needed.
    ConnectivityReaction reaction(state.app, [&] { ++localIpUpdates; });
    struct Step {
        QList<ConnectivityResult> kinds;
        int checkIpDelta;
    };
    // Order matters, as each step is judged against the one before with the VPN left out: adding a
    // VPN to Wi-Fi changes nothing, moving from Wi-Fi to ethernet under it counts once, and
    // dropping it again changes nothing.
    const std::vector<Step> steps{
        {{ConnectivityResult::wifi}, 1},
        {{ConnectivityResult::wifi, ConnectivityResult::vpn}, 0},
        {{ConnectivityResult::ethernet, ConnectivityResult::vpn}, 1},
        {{ConnectivityResult::ethernet}, 0},
    };
    for (const auto& step : steps) {
        const int before = state.app.checkIpNumProvider();
        reaction(step.kinds);
        EXPECT_EQ(state.app.checkIpNumProvider() - before, step.checkIpDelta) << connectivityText(step.kinds).toStdString();
    }
    // The local address is refreshed on all four steps, including the two that ask for no exit
    // address check.
    EXPECT_EQ(localIpUpdates, 4);
}
