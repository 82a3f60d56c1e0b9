#include <gtest/gtest.h>

#include "models/group_computation.h"
#include "models/hct.h"
#include "providers/color_schemes.h"
#include "providers/navigation.h"
#include "providers/view_state_providers.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {
struct ViewStateFixture {
    SettingsProviders settings;
    AppStateProviders app;
    Cell<std::vector<Profile>> profiles;
    DerivedProviders derived{settings, app, profiles};
    ViewStateProviders views{settings, app, derived, profiles};

    void setWidth(double width, double side = 0) {
        app.viewSizeProvider.set(QSizeF(width, 700));
        app.sideWidthProvider.set(side);
    }
    void setGroups(std::vector<Group> groups) { app.groupsProvider.set(std::move(groups)); }
    void setCurrentProfile(Profile profile) {
        settings.currentProfileIdProvider.set(profile.id);
        profiles.set({std::move(profile)});
    }
};

Proxy proxy(const QString& name, const QString& type = "ss") { return Proxy{name, type, std::nullopt}; }

Group group(const QString& name, std::vector<Proxy> members, GroupType type = GroupType::Selector,
            std::optional<QString> now = std::nullopt, std::optional<QString> testUrl = std::nullopt) {
    Group g;
    g.name = name;
    g.type = type;
    g.all = QList<Proxy>(members.begin(), members.end());
    g.hidden = false;
    g.now = std::move(now);
    g.testUrl = std::move(testUrl);
    return g;
}

std::vector<QString> labels(const std::vector<NavigationItem>& items) {
    std::vector<QString> out;
    for (const auto& item : items) out.push_back(enumName(item.label));
    return out;
}

std::vector<QString> names(const std::vector<Group>& groups) {
    std::vector<QString> out;
    for (const auto& g : groups) {
        QStringList members;
        for (const auto& p : g.all) members << p.name;
        out.push_back(g.name + ":" + members.join(","));
    }
    return out;
}
}  // namespace

// ---- navigation items ----

TEST(Navigation, TenItemsWhoseProxiesEntryAloneFollowsTheFlag) {
    const auto without = navigation().getItems(false);
    const auto with = navigation().getItems(true);
    ASSERT_EQ(without.size(), 10u);
    EXPECT_EQ(labels(without), (std::vector<QString>{"dashboard", "shop", "detection", "proxies", "profiles", "requests",
                                                      "connections", "resources", "logs", "tools"}));
    EXPECT_TRUE(without[3].modes.empty());
    EXPECT_EQ(with[3].modes, (std::vector<NavigationItemMode>{NavigationItemMode::mobile, NavigationItemMode::desktop}));
    for (std::size_t i = 0; i < with.size(); ++i)
        if (i != 3) {
            EXPECT_EQ(with[i], without[i]) << i;
        }
    EXPECT_EQ(with[5].description, QString("requestsDesc"));
    EXPECT_FALSE(with[0].keep);
    EXPECT_TRUE(with[2].keep);
    EXPECT_EQ(navigation().getItems(true), with);  // equal, a fresh list each time
}

// ---- navigation, layout and theme ----

TEST(ViewStateProviders, NavigationShowsTheItemsOfTheWidthAndTheProxiesEntryByStartUpPhase) {
    struct Case {
        double width;
        bool init;
        bool profileStored;
        Mode mode;
        bool groups;
        std::vector<QString> shown;
    };
    const std::vector<QString> base{"dashboard", "shop", "detection", "tools"};
    const std::vector<QString> withProxies{"dashboard", "shop", "detection", "proxies", "tools"};
    const std::vector<Case> cases = {
        {600, false, false, Mode::rule, true, base},          // before start-up the profiles decide
        {601, false, true, Mode::rule, false, withProxies},
        {1040, true, true, Mode::rule, false, base},          // afterwards the groups decide
        {1040, true, false, Mode::rule, true, withProxies},
        {1040, true, true, Mode::direct, true, base},         // direct mode shows no group
        {400, true, true, Mode::global, true, withProxies},
    };
    for (const auto& c : cases) {
        ViewStateFixture f;
        f.setWidth(c.width);
        f.app.initProvider.set(c.init);
        if (c.profileStored) f.profiles.set({Profile::normal("https://a.test", "A")});
        f.settings.patchClashConfigProvider.update([&](PatchClashConfig p) {
            p.mode = c.mode;
            return p;
        });
        if (c.groups) f.setGroups({group("G", {proxy("a")})});
        EXPECT_EQ(labels(f.views.currentNavigationItemsStateProvider().value), c.shown) << c.width;
        EXPECT_EQ(f.views.navigationStateProvider().viewMode, viewModeFor(c.width));
    }
}

TEST(ViewStateProviders, CurrentIndexIsTheLastItemOfThePageOrZero) {
    ViewStateFixture f;
    f.setWidth(1040);
    for (const auto& [label, index] : std::vector<std::pair<PageLabel, int>>{
             {PageLabel::dashboard, 0}, {PageLabel::tools, 3}, {PageLabel::profiles, 0}, {PageLabel::proxies, 0}}) {
        f.app.currentPageLabelProvider.set(label);
        EXPECT_EQ(f.views.navigationStateProvider().currentIndex, index) << enumName(label).toStdString();
    }
    EXPECT_TRUE(f.views.moreToolsSelectorStateProvider().navigationItems.empty());
}

TEST(ViewStateProviders, ColumnsFollowTheContentWidth) {
    struct Case {
        double width, side;
        int profiles, loose, standard, tight;
    };
    for (const auto& c : std::vector<Case>{{1035, 196, 2, 3, 4, 5},  // content 839
                                           {100, 0, 1, 1, 2, 3},
                                           {279, 0, 1, 1, 2, 3},
                                           {0, 0, 1, 1, 2, 3},
                                           {1000, 0, 3, 3, 4, 5}}) {
        ViewStateFixture f;
        f.setWidth(c.width, c.side);
        EXPECT_DOUBLE_EQ(f.views.contentWidthProvider(), c.width - c.side);
        EXPECT_EQ(f.views.profilesStateProvider().columns, c.profiles) << c.width;
        for (const auto& [layout, columns] : std::vector<std::pair<ProxiesLayout, int>>{
                 {ProxiesLayout::loose, c.loose}, {ProxiesLayout::standard, c.standard}, {ProxiesLayout::tight, c.tight}}) {
            f.settings.proxiesStyleSettingProvider.update([&](ProxiesStyleProps p) {
                p.layout = layout;
                return p;
            });
            EXPECT_EQ(f.views.proxiesColumnsProvider(), columns) << c.width << " " << enumName(layout).toStdString();
        }
    }
}

TEST(ViewStateProviders, ProfilesStateIsToldOnlyWhenTheColumnCountChanges) {
    ViewStateFixture f;
    f.setWidth(600);
    int told = 0;
    auto sub = f.views.profilesStateProvider.listenChanges([&] { ++told; });
    f.setWidth(700);  // still 2 columns
    EXPECT_EQ(told, 0);
    f.setWidth(900);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(f.views.profilesStateProvider().columns, 3);
}

TEST(ViewStateProviders, ColorSchemeSeed) {
    struct Case {
        std::optional<qint64> stored;
        std::optional<QRgb> color;
        bool ignoreConfig;
        QRgb seed;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt, false, 0xFF7C5CF6},
             {0xFFD8C0C3, std::nullopt, false, 0xFF7C5CF6},  // the stored "none"
             {0xFF2196F3, std::nullopt, false, 0xFF2196F3},
             {0xFF2196F3, std::nullopt, true, 0xFF7C5CF6},
             {0xFF2196F3, 0xFFE91E63, false, 0xFFE91E63},
             {std::nullopt, 0xFFE91E63, true, 0xFFE91E63},
         }) {
        EXPECT_EQ(colorSchemeSeed(c.stored, c.color, c.ignoreConfig), c.seed);
    }

    ViewStateFixture f;
    const ColorScheme none = f.views.genColorSchemeProvider({Brightness::light})();
    f.settings.themeSettingProvider.update([](ThemeProps t) {
        t.primaryColor = 0xFFD8C0C3;
        return t;
    });
    EXPECT_EQ(f.views.genColorSchemeProvider({Brightness::light})(), none);
    EXPECT_EQ(none, ColorScheme::fromSeed(kDefaultSeedColor, Brightness::light, DynamicSchemeVariant::content));
    int told = 0;
    auto sub = f.views.genColorSchemeProvider({Brightness::dark}).listenChanges([&] { ++told; });
    f.settings.themeSettingProvider.update([](ThemeProps t) {
        t.primaryColor = 0xFF4CAF50;
        return t;
    });
    // Another seed's scheme is made in a background worker: the old one stays until it has come.
    EXPECT_EQ(told, 0);
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; }));
    EXPECT_EQ(f.views.genColorSchemeProvider({Brightness::dark})(),
              ColorScheme::fromSeed(0xFF4CAF50, Brightness::dark, DynamicSchemeVariant::content));
    ASSERT_TRUE(test::waitUntil([&] { return f.views.genColorSchemeProvider({Brightness::light})() != none; }));
    EXPECT_EQ(f.views.genColorSchemeProvider({Brightness::light, std::nullopt, true})(), none);  // a theme box
}

// The default seed's schemes are built in: the same as computed, and at hand
// at once, in every variant.
TEST(ColorScheme, TheDefaultSeedsSchemesAreBuiltIn) {
    for (const auto variant : enumValues<DynamicSchemeVariant>()) {
        for (const auto brightness : {Brightness::light, Brightness::dark}) {
            const std::optional<ColorScheme> builtIn = builtInColorScheme(kDefaultSeedColor, brightness, variant);
            ASSERT_TRUE(builtIn.has_value()) << enumName(variant).toStdString();
            EXPECT_EQ(*builtIn, ColorScheme::fromSeed(kDefaultSeedColor, brightness, variant)) << enumName(variant).toStdString();
            EXPECT_TRUE(colorSchemes().has(kDefaultSeedColor & 0x00ffffffu, brightness, variant));
        }
    }
    EXPECT_FALSE(builtInColorScheme(0xFF4CAF51, Brightness::light, DynamicSchemeVariant::content).has_value());
}

TEST(ColorScheme, HctMatchesKnownColoursAndRoundTrips) {
    struct Known {
        QRgb argb;
        double hue, chroma, tone;
    };
    for (const auto& k : std::vector<Known>{{0xFF0000FF, 282.788, 87.230, 32.302},
                                            {0xFFFF0000, 27.408, 113.358, 53.241},
                                            {0xFF00FF00, 142.139, 108.410, 87.737}}) {
        const auto h = hct::Hct::fromArgb(k.argb);
        EXPECT_NEAR(h.hue, k.hue, 0.05);
        EXPECT_NEAR(h.chroma, k.chroma, 0.05);
        EXPECT_NEAR(h.tone, k.tone, 0.05);
    }
    for (double tone : {10.0, 40.0, 90.0}) {
        const auto made = hct::Hct::fromArgb(hct::Hct::from(282, 36, tone).toArgb());
        EXPECT_NEAR(made.tone, tone, 0.5);
        EXPECT_NEAR(made.hue, 282, 2.0);
    }
}

TEST(ColorScheme, EveryVariantKeepsTheMaterialToneOrder) {
    for (const auto variant : enumValues<DynamicSchemeVariant>()) {
        const auto light = ColorScheme::fromSeed(0xFF7C5CF6, Brightness::light, variant);
        const auto dark = ColorScheme::fromSeed(0xFF7C5CF6, Brightness::dark, variant);
        EXPECT_GT(hct::lstarFromArgb(light.surface), hct::lstarFromArgb(light.onSurface) + 50) << enumName(variant).toStdString();
        EXPECT_LT(hct::lstarFromArgb(dark.surface), hct::lstarFromArgb(dark.onSurface) - 50) << enumName(variant).toStdString();
        EXPECT_NEAR(hct::lstarFromArgb(light.primary), 40, 1) << enumName(variant).toStdString();
        EXPECT_NEAR(hct::lstarFromArgb(dark.primary), 80, 1) << enumName(variant).toStdString();
        EXPECT_GT(hct::lstarFromArgb(light.surfaceContainerLowest), hct::lstarFromArgb(light.surfaceContainerHighest));
    }
    const auto mono = ColorScheme::fromSeed(0xFF7C5CF6, Brightness::light, DynamicSchemeVariant::monochrome);
    EXPECT_LT(hct::Hct::fromArgb(mono.primary).chroma, 2);
    const auto content = ColorScheme::fromSeed(0xFF7C5CF6, Brightness::light, DynamicSchemeVariant::content);
    EXPECT_NEAR(hct::Hct::fromArgb(content.primary).hue, hct::Hct::fromArgb(0xFF7C5CF6).hue, 3);
}

TEST(ColorScheme, PureBlackBlackensTheSurfaceAndDarkensItsContainer) {
    const ColorScheme dark = ColorScheme::fromSeed(0xFF7C5CF6, Brightness::dark, DynamicSchemeVariant::content);
    EXPECT_EQ(dark.toPureBlack(false), dark);

    const ColorScheme black = dark.toPureBlack(true);
    EXPECT_EQ(black.surface, 0xFF000000u);
    const QColor before = QColor::fromRgba(dark.surfaceContainer).toHsl();
    const QColor after = QColor::fromRgba(black.surfaceContainer).toHsl();
    EXPECT_NEAR(before.lightnessF() - after.lightnessF(), 0.05, 0.005);
    EXPECT_NEAR(after.hslHueF(), before.hslHueF(), 0.01);
    ColorScheme rest = black;
    rest.surface = dark.surface;
    rest.surfaceContainer = dark.surfaceContainer;
    EXPECT_EQ(rest, dark) << "no other role changes";

    ColorScheme nearBlack = dark;
    nearBlack.surfaceContainer = 0xFF060606;
    EXPECT_EQ(nearBlack.toPureBlack(true).surfaceContainer, 0xFF000000u) << "lightness stops at 0";
}

TEST(ViewStateProviders, HotKeyWithoutBindingHasNoKeyAndNoModifiers) {
    ViewStateFixture f;
    HotKeyAction bound;
    bound.action = HotAction::mode;
    bound.key = 0x00070004;
    bound.modifiers.insert(KeyboardModifier::control);
    f.settings.hotKeyActionsProvider.set({bound});
    EXPECT_EQ(f.views.getHotKeyActionProvider(HotAction::mode)(), bound);
    const HotKeyAction none = f.views.getHotKeyActionProvider(HotAction::tun)();
    EXPECT_EQ(none.action, HotAction::tun);
    EXPECT_FALSE(none.key.has_value());
    EXPECT_TRUE(none.modifiers.empty());
}

TEST(ViewStateProviders, CheckIpChangesWithInitTheCounterAndTheDetectionCard) {
    ViewStateFixture f;
    f.settings.appSettingProvider.update([](AppSettingProps p) {
        p.dashboardWidgets = {DashboardWidget::networkDetection};
        return p;
    });
    const auto before = f.views.checkIpProvider();
    EXPECT_TRUE(before.c);
    f.app.addCheckIpNum();
    EXPECT_EQ(f.views.checkIpProvider().b, before.b + 1);
    EXPECT_DOUBLE_EQ(f.views.overlayTopOffsetProvider(), 96);
}

// ---- proxy groups and proxies ----

TEST(ProxiesViewState, SearchKeepsMatchingProxiesInAnyCase) {
    const GroupsState groups{{group("Auto", {proxy("HK 01"), proxy("JP 02")}), group("Hong Kong", {proxy("US 1")}),
                              group("Blank", {proxy("a b"), proxy("ab")})}};
    struct Case {
        QString query;
        std::vector<QString> shown;
    };
    for (const auto& c : std::vector<Case>{
             {"", {"Auto:HK 01,JP 02", "Hong Kong:US 1", "Blank:a b,ab"}},
             {"hk", {"Auto:HK 01"}},                 // a group's own name is not searched
             {"JP", {"Auto:JP 02"}},
             {" ", {"Auto:HK 01,JP 02", "Hong Kong:US 1", "Blank:a b"}},  // a blank is searched as such
             {"zz", {}},
         }) {
        EXPECT_EQ(names(filterGroups(groups, c.query).value), c.shown) << c.query.toStdString();
    }
}

TEST(ProxiesViewState, TabStateFallsBackToTheServicesGroupThenTheFirst) {
    struct Case {
        std::vector<Group> groups;
        std::optional<QString> stored;
        std::optional<QString> shown;
    };
    const Group a = group("Select", {proxy("x")});
    const Group residential = group("Marlowen Residential", {proxy("x")});
    for (const auto& c : std::vector<Case>{{{a, residential}, std::nullopt, "Marlowen Residential"},
                                           {{a, residential}, "Gone", "Marlowen Residential"},
                                           {{a}, "Gone", "Select"},
                                           {{a, residential}, "Select", "Select"},
                                           {{}, "Gone", "Gone"},
                                           {{}, std::nullopt, std::nullopt}}) {
        EXPECT_EQ(proxiesTabGroupName(c.groups, c.stored), c.shown);
    }

    ViewStateFixture f;
    f.setGroups({a, residential});
    Profile profile = Profile::normal("https://a.test", "A");
    profile.currentGroupName = "Select";
    f.setCurrentProfile(profile);
    EXPECT_EQ(f.views.proxiesTabStateProvider().currentGroupName, QString("Select"));
    f.app.queryProvider(QueryTag::proxies).set("nothing");
    EXPECT_TRUE(f.views.proxiesTabStateProvider().groups.empty());
    EXPECT_EQ(f.views.proxiesTabControllerStateProvider().b, QString("Select"));  // stale, as stored
}

TEST(ProxiesViewState, TabControllerStateIgnoresChangesInsideGroups) {
    ViewStateFixture f;
    f.setGroups({group("G", {proxy("a")})});
    int told = 0;
    auto sub = f.views.proxiesTabControllerStateProvider.listenChanges([&] { ++told; });
    f.setGroups({group("G", {proxy("a"), proxy("b")})});
    EXPECT_EQ(told, 0);
    f.setGroups({group("G", {proxy("a")}), group("H", {proxy("a")})});
    EXPECT_EQ(told, 1);
}

TEST(ProxiesViewState, SelectedNameAndDescriptionFollowTheGroupKind) {
    const std::vector<Group> groups{
        group("Auto", {proxy("a"), proxy("b")}, GroupType::URLTest, "b"),
        group("Pick", {proxy("a"), proxy("b")}, GroupType::Selector, "b"),
        group("Fresh", {proxy("a")}, GroupType::Selector, "a"),
        group("Empty", {}, GroupType::Selector),
    };
    const OrderedMap<QString, QString> stored{{"Auto", "a"}, {"Pick", "a"}};
    struct Case {
        QString group;
        std::optional<QString> selected;
    };
    for (const auto& c : std::vector<Case>{{"Auto", "b"}, {"Pick", "a"}, {"Fresh", "a"}, {"Empty", ""}, {"None", std::nullopt}})
        EXPECT_EQ(selectedProxyName(groups, stored, c.group), c.selected) << c.group.toStdString();

    struct Desc {
        Proxy proxy;
        QString text;
    };
    const SelectedProxyResolver resolver(groups, stored);
    for (const auto& c : std::vector<Desc>{{proxy("Nobody", "Selector"), "Selector"},
                                           {proxy("Empty", "Selector"), "Selector(Empty)"},
                                           {proxy("Pick", "Selector"), "Selector(a)"},
                                           {proxy("Auto", "URLTest"), "URLTest(b)"},
                                           {proxy("Pick", "vmess"), "vmess"}}) {
        EXPECT_EQ(proxyDesc(c.proxy, groups, stored), c.text) << c.proxy.name.toStdString();
        EXPECT_EQ(proxyDesc(c.proxy, resolver), c.text) << c.proxy.name.toStdString();
    }
}

TEST(ProxiesViewState, DelayOfTheProxyTheNameLeadsToUnderItsGroupsUrl) {
    ViewStateFixture f;
    f.settings.appSettingProvider.update([](AppSettingProps p) {
        p.testUrl = " http://default.test ";
        return p;
    });
    f.setGroups({group("Outer", {proxy("Inner", "Selector")}, GroupType::Selector, "Inner"),
                 group("Inner", {proxy("node")}, GroupType::Selector, "node", "http://inner.test")});
    f.app.delayDataSourceProvider.set(DelayMap{{"http://inner.test", {{"node", 120}}}, {"http://default.test", {{"x", 80}}}});
    EXPECT_EQ(f.views.delayProvider({"Outer", std::nullopt})(), 120);
    EXPECT_EQ(f.views.delayProvider({"x", QString("   ")})(), 80);  // blanks fall back to the setting
    EXPECT_EQ(f.views.delayProvider({"y", std::nullopt})(), std::nullopt);
    EXPECT_EQ(f.views.realTestUrlProvider(QString("  "))(), "http://default.test");
    EXPECT_EQ(f.views.realTestUrlProvider(QString(" http://own.test "))(), "http://own.test");
    EXPECT_EQ(f.views.proxyDescOf(proxy("Inner", "Selector")), "Selector(node)");
}

TEST(ProxiesViewState, ListStateCarriesQueryUnfoldedGroupsCardTypeAndColumns) {
    ViewStateFixture f;
    f.setWidth(1000);
    f.setGroups({group("G", {proxy("alpha"), proxy("beta")})});
    Profile profile = Profile::normal("https://a.test", "A");
    profile.unfoldSet.insert("G");
    f.setCurrentProfile(profile);
    f.app.queryProvider(QueryTag::proxies).set("ALP");
    const ProxiesListState state = f.views.proxiesListStateProvider();
    EXPECT_EQ(names(state.groups), std::vector<QString>{"G:alpha"});
    EXPECT_TRUE(state.currentUnfoldSet.contains("G"));
    EXPECT_EQ(state.columns, 4);
    EXPECT_EQ(f.views.proxyNameProvider("G")(), std::nullopt);
}

TEST(ProxiesViewState, TheSearchTextGoesWhenThePageStopsWatching) {
    ViewStateFixture f;
    f.setWidth(1000);
    f.setGroups({group("G", {proxy("alpha"), proxy("beta")})});
    const std::size_t groupWatchers = f.derived.currentGroupsStateProvider.listenerCount();
    std::vector<QString> shown;
    {
        // The list and the tab form of the page, and the page's search bar.
        auto list = f.views.proxiesListStateProvider.listen(
            [&](const ProxiesListState&, const ProxiesListState& next) { shown = names(next.groups); });
        auto tabs = f.views.proxiesTabControllerStateProvider.listenChanges([] {});
        auto bar = f.app.queryProvider(QueryTag::proxies).listenChanges([] {});
        f.app.queryProvider(QueryTag::proxies).set("bet");
        EXPECT_EQ(shown, std::vector<QString>{"G:beta"});
    }
    EXPECT_FALSE(f.app.queryProvider.contains(QueryTag::proxies));
    EXPECT_EQ(f.derived.currentGroupsStateProvider.listenerCount(), groupWatchers) << "the page's state lets go too";
    EXPECT_EQ(f.app.queryProvider(QueryTag::proxies)(), "");
    EXPECT_EQ(names(f.views.proxiesListStateProvider().groups), (std::vector<QString>{"G:alpha,beta"}));
}
