/*
 * Sets settings, app state and profiles in a Fixture, then checks what the derived providers make
 * of them. Input goes in through set() or update() on a source; the result is read back by calling
 * a derived provider, or counted through listen(). The counts matter as much as the values: a
 * derived provider is expected to stay quiet when a source changed but its own result did not.
 * Expectations follow the updates directly, with no event loop in between, so the tests need
 * changes to arrive synchronously.
 */
#include <gtest/gtest.h>

#include "providers/derived_providers.h"

using namespace vantrel;

namespace {
// derived is built from the other three members, so it has to stay declared after them: members
// are constructed in declaration order and destroyed in reverse.
struct Fixture {
    SettingsProviders settings;
    AppStateProviders app;
    Cell<std::vector<Profile>> profiles;
    DerivedProviders derived{settings, app, profiles};

    // Changes systemProxy on a copy of the current NetworkProps and hands that copy back, so the
    // other network fields keep their values.
    void setNetwork(bool systemProxy) {
        settings.networkSettingProvider.update([&](NetworkProps p) {
            p.systemProxy = systemProxy;
            return p;
        });
    }
};

// Builds a selector group with one member, "a". By default both the group's now and the member's
// now are non-empty, so a test can tell whether a derived state has cleared them.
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
    // The first row is not started although TUN and system proxy are on, because nothing runs; the
    // fourth runs but has neither of the two. The last row separates the two results: suspension
    // leaves isStartProvider true but turns the isStart of proxyState false.
    const std::vector<Case> cases = {
        {false, true, true, false, false, false}, {true, true, false, false, true, true},
        {true, false, true, false, true, true},   {true, false, false, false, false, false},
        {true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.settings.excludeSSIDsProvider.set({"Office"});
        // Suspension comes from the SSID: "Office" is on the exclusion list set above, "Home" is
        // not.
        f.app.currentSSIDProvider.set(c.suspended ? std::optional<QString>("Office") : std::optional<QString>("Home"));
        // Having a run time, here 1000, is what counts as running; nullopt means stopped.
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
        // Switching to a mode other than the current one guarantees a real change, so the silence
        // checked below cannot come from setting an equal value.
        p.routeMode = p.routeMode == RouteMode::config ? RouteMode::bypassPrivate : RouteMode::config;
        return p;
    });
    EXPECT_EQ(told, 0);
    // The counterpart: a field that does belong to the update parameters gives exactly one call,
    // which also shows that the listener was connected during the silence above.
    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mixedPort = 7899;
        return p;
    });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(f.derived.updateParamsProvider().mixedPort, 7899);
}

TEST(DerivedProvidersTest, CurrentGroupsByModeWithSelectionsCleared) {
    Fixture f;
    // Covers hidden as false, true and unset, plus GLOBAL. In the mode the fixture starts in, just
    // Proxy is expected: a true and an unset hidden are both left out, and GLOBAL is dropped
    // although its hidden is false.
    f.app.groupsProvider.set({group("Proxy", false), group("Hidden", true), group("NoFlag", std::nullopt), group("GLOBAL", false)});
    // Reads the provider anew at each call, so the same lambda can be used again after the mode
    // changes.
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
    // Same groups, but the now of Proxy goes from "a" to "b". As the derived state blanks now, the
    // old and new results compare equal and the listener is not called.
    f.app.groupsProvider.set({group("Proxy", false, "b"), group("Hidden", true), group("NoFlag", std::nullopt), group("GLOBAL", false)});
    EXPECT_EQ(told, 0);  // only a selection moved

    f.settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mode = Mode::global;
        return p;
    });
    // Global mode lists the groups in source order, hidden ones and GLOBAL included; direct mode,
    // below, gives an empty list.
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
    // A profile in the list is not enough: the lookup also needs the current profile id, which is
    // set next.
    EXPECT_FALSE(f.derived.currentProfileProvider().has_value());
    f.settings.currentProfileIdProvider.set(1);
    EXPECT_EQ(f.derived.currentProfileProvider()->id, 1);
    EXPECT_EQ(f.derived.selectedMapProvider().value("Proxy"), "a");
    EXPECT_EQ(f.derived.trayStateProvider().selectedMap.value("Proxy"), "a");
    // overwriteTypeProvider takes an id and returns a provider, hence the second pair of
    // parentheses. Id 1 finds custom; the unknown id 2 and a missing id both fall back to
    // standard.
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

TEST(DerivedProvidersTest, TheCoreGetsNewParametersOnlyForWhatItCanChangeWhileRunning) {
    struct Case {
        const char* what;
        std::function<void(PatchClashConfig&)> change;
        bool notifies;
    };
    // A row that expects a notification must set a value different from the one the fixture starts
    // with, so a changed default can break a row such as allowLan = true. Rows that flip a flag
    // with ! do not depend on the default.
    const std::vector<Case> cases = {
        {"mixed port", [](PatchClashConfig& p) { p.mixedPort = 7899; }, true},
        {"allow LAN", [](PatchClashConfig& p) { p.allowLan = true; }, true},
        {"find process", [](PatchClashConfig& p) { p.findProcessMode = FindProcessMode::off; }, true},
        {"mode", [](PatchClashConfig& p) { p.mode = Mode::global; }, true},
        {"log level", [](PatchClashConfig& p) { p.logLevel = LogLevel::debug; }, true},
        {"IPv6", [](PatchClashConfig& p) { p.ipv6 = true; }, true},
        {"TCP concurrent", [](PatchClashConfig& p) { p.tcpConcurrent = false; }, true},
        {"controller", [](PatchClashConfig& p) { p.externalController = ExternalControllerStatus::open; }, true},
        {"unified delay", [](PatchClashConfig& p) { p.unifiedDelay = false; }, true},
        {"TUN switch", [](PatchClashConfig& p) { p.tun.enable = !p.tun.enable; }, true},
        {"TUN stack", [](PatchClashConfig& p) { p.tun.stack = TunStack::gvisor; }, true},
        {"TUN auto route (always on for the core)", [](PatchClashConfig& p) { p.tun.autoRoute = !p.tun.autoRoute; }, false},
        {"TUN route addresses (never sent)", [](PatchClashConfig& p) { p.tun.routeAddress = {"10.0.0.0/8"}; }, false},
        {"SOCKS port", [](PatchClashConfig& p) { p.socksPort = 7891; }, false},
        {"keep-alive", [](PatchClashConfig& p) { p.keepAliveInterval = 99; }, false},
        {"DNS", [](PatchClashConfig& p) { p.dns.enable = !p.dns.enable; }, false},
        {"hosts", [](PatchClashConfig& p) { p.hosts.insert_or_assign("a.test", "127.0.0.1"); }, false},
        {"geodata loader", [](PatchClashConfig& p) { p.geodataLoader = GeodataLoader::standard; }, false},
        {"User-Agent", [](PatchClashConfig& p) { p.globalUa = "x"; }, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each row keeps earlier changes out, so a row is compared with the
        // defaults and not with what the previous row left behind.
        Fixture f;
        std::vector<UpdateParams> sent;
        auto sub = f.derived.updateParamsProvider.listen([&](const UpdateParams&, const UpdateParams& next) { sent.push_back(next); });
        f.settings.patchClashConfigProvider.update([&](PatchClashConfig p) {
            c.change(p);
            return p;
        });
        EXPECT_EQ(sent.size(), c.notifies ? 1u : 0u) << c.what;
        // Checked for the quiet rows too: the current value must equal one built directly from the
        // settings, so a missing notification cannot hide a stale value.
        EXPECT_EQ(f.derived.updateParamsProvider(),
                  UpdateParams::fromPatch(f.settings.patchClashConfigProvider(), f.settings.networkSettingProvider().routeMode))
            << c.what;
    }
}

TEST(DerivedProvidersTest, GroupsAreRefreshedWhenTheProxiesPageOpensOrClosesOrTheSortingChanges) {
    struct Step {
        const char* what;
        std::function<void(Fixture&)> act;
        bool notifies;
    };
    // The steps run in order on one fixture and depend on each other: leaving for the logs
    // notifies because the first step opened the proxies page, while going from logs to tools does
    // not involve that page. The sort type is part of the trigger; the card type and the groups'
    // content are not.
    const std::vector<Step> steps = {
        {"open the proxies page", [](Fixture& f) { f.app.currentPageLabelProvider.set(PageLabel::proxies); }, true},
        {"a delay test ends", [](Fixture& f) { f.app.addSortNum(); }, true},
        {"sort by delay", [](Fixture& f) {
             f.settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
                 p.sortType = ProxiesSortType::delay;
                 return p;
             });
         }, true},
        {"another card look", [](Fixture& f) {
             f.settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
                 p.cardType = ProxyCardType::shrink;
                 return p;
             });
         }, false},
        {"the groups themselves", [](Fixture& f) { f.app.groupsProvider.set({group("Proxy", false)}); }, false},
        {"leave for the logs", [](Fixture& f) { f.app.currentPageLabelProvider.set(PageLabel::logs); }, true},
        {"logs to tools", [](Fixture& f) { f.app.currentPageLabelProvider.set(PageLabel::tools); }, false},
    };
    Fixture f;
    int told = 0;
    auto sub = f.derived.needUpdateGroupsProvider.listen([&](const auto&, const auto&) { ++told; });
    for (const auto& step : steps) {
        // told keeps growing across the steps, so a step is judged by its own increase.
        const int before = told;
        step.act(f);
        EXPECT_EQ(told - before, step.notifies ? 1 : 0) << step.what;
    }
}
