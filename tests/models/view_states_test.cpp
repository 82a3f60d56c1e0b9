#include <gtest/gtest.h>

#include "models/app_state.h"
#include "models/proxy_view_states.h"
#include "models/setup_state.h"
#include "models/shell_states.h"

using namespace vantrel;

namespace {

NavigationItem item(PageLabel label, std::vector<NavigationItemMode> modes, const QString& icon = "icon") {
    NavigationItem navigationItem;
    navigationItem.icon = icon;
    navigationItem.label = label;
    navigationItem.builder = "qrc:/pages/" + enumName(label) + ".qml";
    navigationItem.modes = std::move(modes);
    return navigationItem;
}

Profile profile(qint64 id) {
    Profile p;
    p.id = id;
    p.label = QString::number(id);
    return p;
}

}  // namespace

TEST(ProfileAndProxyViewStates, WhatCountsAsAChange) {
    const ProfilesState state{{profile(1), profile(2)}, 1, 2};
    EXPECT_EQ(state, (ProfilesState{{profile(1), profile(2)}, 1, 2}));
    EXPECT_NE(state, (ProfilesState{{profile(2), profile(1)}, 1, 2}));

    const ProxiesListState list{{}, {"A", "B"}, ProxyCardType::shrink, 3};
    EXPECT_EQ(list, (ProxiesListState{{}, {"B", "A"}, ProxyCardType::shrink, 3}));
    EXPECT_NE(list, (ProxiesListState{{}, {"A"}, ProxyCardType::shrink, 3}));

    const ProxyState proxy{true, true, {"localhost", "*.lan"}, 7890};
    EXPECT_NE(proxy, (ProxyState{true, true, {"*.lan", "localhost"}, 7890}));
    EXPECT_EQ(proxy.toString(), "ProxyState(isStart: true, systemProxy: true, bassDomain: [localhost, *.lan], port: 7890)");

    const SelectedProxyState start{"G"};
    EXPECT_FALSE(start.group);
    EXPECT_EQ(start.testUrl, std::nullopt);
}

TEST(NavigationRecords, CurrentIndexAndItemChoice) {
    const std::vector<NavigationItem> all = {
        item(PageLabel::dashboard, {NavigationItemMode::mobile, NavigationItemMode::desktop}),
        item(PageLabel::proxies, {NavigationItemMode::mobile, NavigationItemMode::desktop}, "first"),
        item(PageLabel::tools, {NavigationItemMode::desktop, NavigationItemMode::more}),
        item(PageLabel::proxies, {NavigationItemMode::desktop}, "second"),
        item(PageLabel::logs, {NavigationItemMode::more}),
        item(PageLabel::shop, {}),
    };
    EXPECT_EQ(NavigationState::build(PageLabel::proxies, all, ViewMode::desktop, "en").currentIndex, 3);
    EXPECT_EQ(NavigationState::build(PageLabel::connections, all, ViewMode::desktop, "en").currentIndex, 0);
    EXPECT_EQ(NavigationState::build(PageLabel::tools, all, ViewMode::desktop, std::nullopt).currentIndex, 2);

    const NavigationItemsState items{all};
    EXPECT_EQ(items.currentFor(600).value.size(), 2u);
    EXPECT_EQ(items.currentFor(601).value.size(), 4u);
    EXPECT_EQ(items.currentFor(601).value[3].icon, "second");

    const auto labels = [](const MoreToolsSelectorState& state) {
        std::vector<PageLabel> out;
        for (const auto& i : state.navigationItems) out.push_back(i.label);
        return out;
    };
    EXPECT_EQ(labels(MoreToolsSelectorState::build(all, ViewMode::desktop)), (std::vector<PageLabel>{PageLabel::logs}));
    EXPECT_EQ(labels(MoreToolsSelectorState::build(all, ViewMode::mobile)),
              (std::vector<PageLabel>{PageLabel::tools, PageLabel::logs}));

    auto renamed = all;
    renamed[0].icon = "other";
    EXPECT_NE(NavigationState::build(PageLabel::tools, all, ViewMode::desktop, "en"),
              NavigationState::build(PageLabel::tools, renamed, ViewMode::desktop, "en"));
}

TEST(ShellRecords, TrayAndDashboardChanges) {
    TrayState tray;
    tray.groups = {Group{GroupType::Selector, {}, std::nullopt, std::nullopt, std::nullopt, "", "G"}};
    tray.selectedMap = {{"G", "a"}};
    TrayState other = tray;
    other.selectedMap = {{"G", "b"}};
    EXPECT_NE(tray, other);
    other.selectedMap = {{"G", "a"}};
    other.brightness = Brightness::dark;
    EXPECT_NE(tray, other);

    const std::vector<DashboardWidget> cards = {DashboardWidget::networkSpeed, DashboardWidget::tunButton};
    EXPECT_EQ((DashboardState{cards, 812.5}), (DashboardState{cards, 812.5}));
    EXPECT_NE((DashboardState{cards, 812.5}), (DashboardState{cards, 812.25}));
}

TEST(ShellRecords, SearchStateComparesCallbacksByIdentity) {
    QStringList searched;
    const SharedFunction<void(const QString&)> onSearch = [&searched](const QString& q) { searched << q; };
    const AppBarSearchState closed{onSearch};
    AppBarSearchState open = closed;
    open.query = "";
    EXPECT_NE(closed, open);
    open.query.reset();
    EXPECT_EQ(closed, open);
    EXPECT_NE(closed, (AppBarSearchState{[](const QString&) {}}));
    open.onSearch("abc");
    EXPECT_EQ(searched, QStringList{"abc"});

    const AppBarState bar{{}, closed, std::nullopt};
    EXPECT_EQ(bar, (AppBarState{{}, open, std::nullopt}));
    EXPECT_EQ(AppBarState{}.toString(), "AppBarState(actions: [], searchState: null, editState: null)");
}

TEST(AppStateRecord, StartValues) {
    const AppState state = AppState::initial(Brightness::dark, 10);
    EXPECT_EQ(state.pageLabel, PageLabel::dashboard);
    EXPECT_EQ(state.coreStatus, CoreStatus::connecting);
    EXPECT_EQ(state.runTime, std::nullopt);
    EXPECT_EQ(state.localIp, std::nullopt);
    EXPECT_EQ(state.brightness, Brightness::dark);
    EXPECT_EQ(state.version, 10);
    EXPECT_EQ(state.viewSize, QSizeF(0, 0));
    EXPECT_EQ(state.requests->maxLength(), 1000);
    EXPECT_EQ(state.logs->maxLength(), 1000);
    EXPECT_EQ(state.traffics->maxLength(), 30);
    EXPECT_EQ(state.totalTraffic, Traffic{});
    EXPECT_TRUE(state.toString().startsWith("AppState(isInit: false, backBlock: false, pageLabel: PageLabel.dashboard, "));
    EXPECT_TRUE(state.toString().endsWith("systemUiOverlayStyle: null, coreStatus: CoreStatus.connecting)"));
}

TEST(AppStateRecord, BoundedListsCompareByIdentity) {
    const AppState first = AppState::initial(Brightness::light, 10);
    const AppState second = AppState::initial(Brightness::light, 10);
    EXPECT_NE(first, second);
    AppState sameLists = second;
    sameLists.requests = first.requests;
    sameLists.logs = first.logs;
    sameLists.traffics = first.traffics;
    EXPECT_EQ(first, sameLists);
    sameLists.traffics = first.traffics->withAdded(Traffic{1, 2});
    EXPECT_NE(first, sameLists);
}

TEST(SetupStateRecord, EveryFieldCounts) {
    const SetupState none{};
    EXPECT_EQ(none.overwriteType, OverwriteType::standard);
    EXPECT_TRUE(none.rules.empty() && none.proxyGroups.empty() && none.addedRules.empty());
    EXPECT_EQ(none.script, std::nullopt);

    SetupState refreshed = none;
    refreshed.profileId = 5;
    SetupState later = refreshed;
    later.profileLastUpdateDate = 1'700'000'000'000;
    EXPECT_NE(refreshed, later);
    SetupState otherDns = refreshed;
    otherDns.dns.ipv6 = true;
    EXPECT_NE(refreshed, otherDns);
    EXPECT_TRUE(none.toString().startsWith("SetupState(profileId: null, profileLastUpdateDate: null, "));
}

TEST(MakeRealProfileStateRecord, RawConfigComparesByContent) {
    MakeRealProfileState state;
    state.profilesPath = "/home/u/profiles";
    state.profileId = 7;
    state.rawConfig = Json::parse(R"({"mode": "rule", "dns": {"enable": true, "nameserver": ["a", "b"]}, "port": 1})");
    state.defaultUA = "ua";

    MakeRealProfileState reordered = state;
    reordered.rawConfig = Json::parse(R"({"port": 1.0, "dns": {"nameserver": ["a", "b"], "enable": true}, "mode": "rule"})");
    EXPECT_EQ(state, reordered);

    MakeRealProfileState listReordered = state;
    listReordered.rawConfig = Json::parse(R"({"mode": "rule", "dns": {"enable": true, "nameserver": ["b", "a"]}, "port": 1})");
    EXPECT_NE(state, listReordered);

    MakeRealProfileState extraKey = state;
    extraKey.rawConfig["dns"]["ipv6"] = false;
    EXPECT_NE(state, extraKey);

    MakeRealProfileState otherPatch = state;
    otherPatch.realPatchConfig.mixedPort = 1;
    EXPECT_NE(state, otherPatch);
    MakeRealProfileState otherUa = state;
    otherUa.defaultUA = "other";
    EXPECT_NE(state, otherUa);
    EXPECT_TRUE(state.toString().startsWith("MakeRealProfileState(profilesPath: /home/u/profiles, profileId: 7, rawConfig: {"));
}
