#include <gtest/gtest.h>

#include "providers/app_state_providers.h"

using namespace vantrel;

TEST(AppStateProvidersTest, SeedsAndCounters) {
    AppState seed = AppState::initial(Brightness::dark, 10);
    AppStateProviders app(seed);
    EXPECT_EQ(app.versionProvider(), 10);
    EXPECT_EQ(app.systemBrightnessProvider(), Brightness::dark);
    EXPECT_EQ(app.coreStatusProvider(), CoreStatus::connecting);
    EXPECT_EQ(app.addSortNum(), 0);
    EXPECT_EQ(app.sortNumProvider(), 1);
    EXPECT_EQ(app.addCheckIpNum(), 0);
    EXPECT_EQ(app.locationPermissionsProvider(), WifiSsidPermission::denied);
    EXPECT_TRUE(app.networkDetectionProvider().isLoading);
}

TEST(AppStateProvidersTest, BoundedListsDropTheOldestAndNotifyEveryChange) {
    AppStateProviders app;
    int told = 0;
    auto sub = app.requestsProvider.listen([&](const auto&, const auto&) { ++told; });
    for (int i = 0; i < 1001; ++i) app.addRequest(TrackerInfo{QString::number(i)});
    EXPECT_EQ(told, 1001);
    EXPECT_EQ(app.requestsProvider()->size(), 1000u);
    EXPECT_EQ((*app.requestsProvider())[0].id, "1");
    app.addTraffic(Traffic{1, 2});
    app.clearTraffics();
    EXPECT_TRUE(app.trafficsProvider()->empty());
    EXPECT_EQ(app.trafficsProvider()->maxLength(), kMaxTraffics);
}

TEST(AppStateProvidersTest, ProvidersAreReplacedByNameOnly) {
    AppStateProviders app;
    app.providersProvider.set({ExternalProvider{"a", "Proxy"}, ExternalProvider{"b", "Rule"}});
    ExternalProvider updated{"a", "Proxy"};
    updated.count = 7;
    app.setProvider(updated);
    EXPECT_EQ(app.providersProvider()[0].count, 7);
    app.setProvider(ExternalProvider{"c", "Proxy"});
    app.setProvider(std::nullopt);
    EXPECT_EQ(app.providersProvider().size(), 2u);
}

TEST(AppStateProvidersTest, DelaysNotifyOnlyOnChangeAndLeaveOldMapsAlone) {
    AppStateProviders app;
    int told = 0;
    auto sub = app.delayDataSourceProvider.listen([&](const DelayMap&, const DelayMap&) { ++told; });
    app.setDelay(Delay{"a", "http://t", 80});
    const DelayMap before = app.delayDataSourceProvider();
    app.setDelay(Delay{"a", "http://t", 80});
    EXPECT_EQ(told, 1);
    app.setDelay(Delay{"b", "http://t", std::nullopt});  // a missing entry already means no value
    EXPECT_EQ(told, 1);
    app.setDelay(Delay{"a", "http://t", 95});
    EXPECT_EQ(told, 2);
    EXPECT_EQ(before.at("http://t").at("a"), 80);
    EXPECT_EQ(app.delayDataSourceProvider().at("http://t").at("a"), 95);
}

TEST(AppStateProvidersTest, ViewModeByWidth) {
    const std::vector<std::pair<double, ViewMode>> cases = {
        {0, ViewMode::mobile}, {600, ViewMode::mobile}, {600.5, ViewMode::laptop},
        {840, ViewMode::laptop}, {840.5, ViewMode::desktop},
    };
    AppStateProviders app;
    for (const auto& [width, mode] : cases) {
        app.viewSizeProvider.set(QSizeF(width, 700));
        EXPECT_EQ(app.viewModeProvider(), mode) << width;
        EXPECT_EQ(app.isMobileViewProvider(), mode == ViewMode::mobile);
    }
}
