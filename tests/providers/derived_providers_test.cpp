#include <gtest/gtest.h>

#include "providers/derived_providers.h"

using namespace vantrel;

namespace {
struct Fixture {
    SettingsProviders settings;
    AppStateProviders app;
    Cell<std::vector<Profile>> profiles;
    DerivedProviders derived{settings, app, profiles};

    void setNetwork(bool systemProxy) {
        settings.networkSettingProvider.update([&](NetworkProps p) {
            p.systemProxy = systemProxy;
            return p;
        });
    }
};

Group group(const QString& name, std::optional<bool> hidden, const QString& now = "a") {
    Group g;
    g.name = name;
    g.type = GroupType::Selector;
    g.hidden = hidden;
    g.now = now;
    Proxy member;
    member.name = "a";
    member.now = "x";
    g.all = {member};
    return g;
}
}  // namespace

TEST(DerivedProvidersTest, StartedAndProxyStateFollowTunSystemProxyAndSuspension) {
    struct Case {
        bool running, realTun, systemProxy, suspended;
        bool isStart, proxyStateStart;
    };
    const std::vector<Case> cases = {
        {false, true, true, false, false, false}, {true, true, false, false, true, true},
        {true, false, true, false, true, true},   {true, false, false, false, false, false},
        {true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.settings.excludeSSIDsProvider.set({"Office"});
        f.app.currentSSIDProvider.set(c.suspended ? std::optional<QString>("Office") : std::optional<QString>("Home"));
        f.app.runTimeProvider.set(c.running ? std::optional<qint64>(1000) : std::nullopt);
        f.app.realTunEnableProvider.set(c.realTun);
        f.setNetwork(c.systemProxy);
        EXPECT_EQ(f.derived.isStartProvider(), c.isStart);
        EXPECT_EQ(f.derived.proxyStateProvider().isStart, c.proxyStateStart);
        EXPECT_EQ(f.derived.proxyStateProvider().systemProxy, c.systemProxy);
        EXPECT_EQ(f.derived.suspendProvider(), c.suspended);
    }
}

TEST(DerivedProvidersTest, UpdateParamsIgnoreSettingsTheCoreCannotChangeLive) {
    Fixture f;
    int told = 0;
    auto sub = f.derived.updateParamsProvider.listen([&](const UpdateParams&, const UpdateParams&) { ++told; });
    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.keepAliveInterval = 99;
        p.dns.ipv6 = !p.dns.ipv6;
        return p;
    });
    f.settings.networkSettingProvider.update([](NetworkProps p) {
        p.routeMode = p.routeMode == RouteMode::config ? RouteMode::bypassPrivate : RouteMode::config;
        return p;
    });
    EXPECT_EQ(told, 0);
    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mixedPort = 7899;
        return p;
    });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(f.derived.updateParamsProvider().mixedPort, 7899);
}

TEST(DerivedProvidersTest, CurrentGroupsByModeWithSelectionsCleared) {
    Fixture f;
    f.app.groupsProvider.set({group("Proxy", false), group("Hidden", true), group("NoFlag", std::nullopt), group("GLOBAL", false)});
    auto names = [&] {
        std::vector<QString> out;
        for (const auto& g : f.derived.currentGroupsStateProvider().value) out.push_back(g.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<QString>{"Proxy"}));
    EXPECT_EQ(f.derived.currentGroupsStateProvider().value[0].now, QString());
    EXPECT_EQ(f.derived.currentGroupsStateProvider().value[0].all[0].now, QString());

    int told = 0;
    auto sub = f.derived.currentGroupsStateProvider.listen([&](const GroupsState&, const GroupsState&) { ++told; });
    f.app.groupsProvider.set({group("Proxy", false, "b"), group("Hidden", true), group("NoFlag", std::nullopt), group("GLOBAL", false)});
    EXPECT_EQ(told, 0);  // only a selection moved

    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mode = Mode::global;
        return p;
    });
    EXPECT_EQ(names(), (std::vector<QString>{"Proxy", "Hidden", "NoFlag", "GLOBAL"}));
    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mode = Mode::direct;
        return p;
    });
    EXPECT_TRUE(names().empty());
}

TEST(DerivedProvidersTest, TrayFollowsTheTunSwitchAtOnceAndProfilesAreLookedUp) {
    Fixture f;
    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.tun.enable = !p.tun.enable;
        return p;
    });
    EXPECT_EQ(f.derived.trayStateProvider().tunEnable, f.settings.patchClashConfigProvider().tun.enable);

    Profile p1;
    p1.id = 1;
    p1.overwriteType = OverwriteType::custom;
    p1.selectedMap.insert_or_assign("Proxy", "a");
    f.profiles.set({p1});
    EXPECT_FALSE(f.derived.currentProfileProvider().has_value());
    f.settings.currentProfileIdProvider.set(1);
    EXPECT_EQ(f.derived.currentProfileProvider()->id, 1);
    EXPECT_EQ(f.derived.selectedMapProvider().value("Proxy"), "a");
    EXPECT_EQ(f.derived.trayStateProvider().selectedMap.value("Proxy"), "a");
    EXPECT_EQ(f.derived.overwriteTypeProvider(1)(), OverwriteType::custom);
    EXPECT_EQ(f.derived.overwriteTypeProvider(2)(), OverwriteType::standard);
    EXPECT_EQ(f.derived.overwriteTypeProvider(std::nullopt)(), OverwriteType::standard);

    int told = 0;
    auto sub = f.derived.needUpdateGroupsProvider.listen([&](const auto&, const auto&) { ++told; });
    f.app.currentPageLabelProvider.set(PageLabel::proxies);
    f.app.addSortNum();
    f.app.currentPageLabelProvider.set(PageLabel::tools);  // leaves proxies: a change too
    EXPECT_EQ(told, 3);
}
