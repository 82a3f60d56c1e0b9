/*
 * Checks how picks of proxies travel from the actions to the core and back into the app's state.
 * Most tests let the rig connect to a core and read its journal, which holds the requests in the
 * order they came. The two about group refreshes use a FakeCore instead, so that they decide
 * themselves when and with what a request is answered. Debounced calls return before anything is
 * sent, so their effects are waited for, while awaited tasks are checked at once.
 */
#include <gtest/gtest.h>

#include "actions_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::vector<Json> changes(const ActionsRig& rig) { return rig.journal.records("changeProxy"); }

// Has the same fields as a record in the journal, so the two can be compared whole.
Json change(const char* group, const char* proxy) { return Json{{"group-name", group}, {"proxy-name", proxy}}; }

// A getProxies answer with one selector group of that name over "x".
Json proxiesAnswer(const char* groupName) {
    // The group must not itself be called "x": the second entry would then overwrite the first.
    Json proxies = Json::object();
    proxies[groupName] = Json{{"name", groupName}, {"type", "Selector"}, {"all", {"x"}}, {"now", "x"}, {"hidden", false}};
    proxies["x"] = Json{{"name", "x"}, {"type", "Http"}};
    return Json{{"proxies", proxies}, {"all", {groupName, "x"}}};
}

// A now without a value stands for a group in which nothing is chosen yet.
Group group(const QString& name, std::optional<QString> now, GroupType type = GroupType::Selector) {
    Group g;
    g.name = name;
    g.now = std::move(now);
    g.type = type;
    return g;
}

// Auto lists b before a, while the proxies come as a, b. Reaching b therefore shows that the way
// led through Auto's members and not to the first proxy in the file.
const QString kProfileThroughAuto = QStringLiteral(
    "proxies:\n"
    "  - {name: a, type: http, server: 127.0.0.1, port: 1}\n"
    "  - {name: b, type: http, server: 127.0.0.1, port: 2}\n"
    "proxy-groups:\n"
    "  - {name: Auto, type: url-test, proxies: [b, a]}\n"
    "  - {name: Proxy, type: select, proxies: [Auto, a, b]}\n"
    "rules:\n"
    "  - MATCH,Proxy\n");

}  // namespace

TEST(ProxiesAction, QuickPicksInOneGroupSendOnlyTheLast) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    // Applying the profile may already have read the groups, so later reads are counted from here.
    const int groupReads = rig.journal.count("getProxies");
    // The picks come 30 ms apart, before the debounce has run out, so each one replaces the one
    // before. First and last are both "a": it is the single record, not its value, that shows the
    // others were dropped.
    rig.proxies().changeProxyDebounce("Proxy", "a");
    spinFor(30ms);
    rig.proxies().changeProxyDebounce("Proxy", "b");
    spinFor(30ms);
    rig.proxies().changeProxyDebounce("Proxy", "a");
    ASSERT_TRUE(waitUntil([&] { return changes(rig).size() == 1; }));
    EXPECT_EQ(changes(rig).front(), change("Proxy", "a"));
    EXPECT_TRUE(waitUntil([&] { return rig.journal.count("closeConnections") == 1; }));
    // The groups are read again after their own debounce.
    EXPECT_TRUE(waitUntil([&] { return rig.journal.count("getProxies") == groupReads + 1; }));
    // Counted again after the later waits, so that a pick sent late would be noticed.
    EXPECT_EQ(changes(rig).size(), 1u);
}

// Each group waits on its own: a pick in one group does not swallow a pick
// in another.
TEST(ProxiesAction, PicksInTwoGroupsBothReachTheCore) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    rig.proxies().changeProxyDebounce("Proxy", "b");
    rig.proxies().changeProxyDebounce("Auto", "a");
    // Both must arrive, in the order in which they were picked.
    ASSERT_TRUE(waitUntil([&] { return changes(rig).size() == 2; }));
    EXPECT_EQ(changes(rig)[0], change("Proxy", "b"));
    EXPECT_EQ(changes(rig)[1], change("Auto", "a"));
}

TEST(ProxiesAction, WithoutClosingConnectionsAPickResetsThem) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    rig.setApp([](AppSettingProps& a) { a.closeConnections = false; });
    const int checks = rig.container.app.checkIpNumProvider();
    // This call has no debounce and is awaited, so the journal can be read straight after it.
    runTask(rig.proxies().changeProxy("Proxy", "b"));
    EXPECT_EQ(rig.journal.count("resetConnections"), 1);
    EXPECT_EQ(rig.journal.count("closeConnections"), 0);
    EXPECT_EQ(rig.container.app.checkIpNumProvider(), checks + 1);
}

TEST(ProxiesAction, AFailedProviderUpdateGivesTheCoresTextAndLowersTheFlag) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    const ExternalProvider missing{.name = "missing"};
    // The flag is raised by hand first, otherwise finding it down afterwards would say nothing.
    rig.container.app.isUpdatingProvider(missing.updatingKey()).set(true);
    const auto providers = rig.container.app.providersProvider();
    // The failure comes back as text instead of being raised, and an empty string would mean
    // success. The known providers stay as they were.
    const QString answer = runTask(rig.proxies().updateProvider(missing));
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_FALSE(rig.container.app.isUpdatingProvider(missing.updatingKey())());
    EXPECT_EQ(rig.container.app.providersProvider(), providers);
}

TEST(ProxiesAction, TheViewSettingsAreRememberedInTheCurrentProfile) {
    ActionsRig rig;
    rig.proxies().updateCurrentGroupName("Proxy");  // no profile: nothing, silently
    rig.proxies().updateCurrentUnfoldSet({"Proxy"});
    rig.addProfile(1);
    rig.proxies().updateCurrentGroupName("Auto");
    rig.proxies().updateCurrentUnfoldSet({"Proxy", "Auto"});
    const auto profile = rig.container.derived.currentProfileProvider();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->currentGroupName, "Auto");
    EXPECT_EQ(profile->unfoldSet, (OrderedSet<QString>{"Proxy", "Auto"}));
}

// A core that still reports no groups is asked twice more before the list
// is left empty.
TEST(ProxiesAction, AnEmptyGroupAnswerIsRetriedTwice) {
    ActionsRig rig;
    FakeCore core(rig.service->coreArgument());
    // The requests below need the connection, so the refresh waits until it is there.
    ASSERT_TRUE(waitUntil([&] { return rig.core.isCompleted(); }));
    bool done = false;
    // The captures live in the lambda object and not in the coroutine's frame, so the lambda has
    // to be a named variable that outlives the running task.
    auto refresh = [&]() -> QCoro::Task<> {
        auto refreshing = rig.proxies().updateGroups();
        co_await std::move(refreshing);
        done = true;
    };
    // An old group is put in first, so that the empty list at the end is a real change.
    rig.container.app.groupsProvider.set({group("Old", "x")});
    auto running = refresh();
    // Three rounds: the first request and its two repeats, each answered with no groups.
    for (int i = 0; i < 3; ++i) {
        const auto request = core.waitRequest("getProxies");
        ASSERT_TRUE(request.has_value()) << i;
        core.reply(*request, Json{{"proxies", Json::object()}, {"all", Json::array()}});
    }
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(rig.container.app.groupsProvider().empty());
    // A fourth request would have to show within 100 ms.
    EXPECT_FALSE(core.waitRequest("getProxies", 100ms).has_value());
}

// Refreshes that overlap: an older answer that arrives last is dropped.
TEST(ProxiesAction, AnOlderGroupAnswerDoesNotReplaceANewerOne) {
    ActionsRig rig;
    FakeCore core(rig.service->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return rig.core.isCompleted(); }));
    int done = 0;
    auto refresh = [&]() -> QCoro::Task<> {
        auto refreshing = rig.proxies().updateGroups();
        co_await std::move(refreshing);
        ++done;
    };
    auto older = refresh();
    // Each request is kept, so that the answers can be given in the opposite order.
    const auto first = core.waitRequest("getProxies");
    auto newer = refresh();
    const auto second = core.waitRequest("getProxies");
    ASSERT_TRUE(first && second);
    core.reply(*second, proxiesAnswer("New"));
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    core.reply(*first, proxiesAnswer("Old"));
    // The older refresh still comes to its end, it just leaves the groups alone.
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    ASSERT_EQ(rig.container.app.groupsProvider().size(), 1u);
    EXPECT_EQ(rig.container.app.groupsProvider()[0].name, "New");
}

TEST(ProxiesAction, TheConcreteProxyFollowsTheChoicesOfGroups) {
    struct Case {
        const char* name;
        std::vector<Group> groups;
        std::optional<QString> start;
        std::optional<QString> expected;
    };
    // Links groups in a row and ends at "x": chain(3) gives G1 → G2 → G3 → x.
    auto chain = [](int length) {
        std::vector<Group> groups;
        for (int i = 1; i <= length; ++i)
            groups.push_back(group(QStringLiteral("G%1").arg(i), i == length ? QStringLiteral("x") : QStringLiteral("G%1").arg(i + 1)));
        return groups;
    };
    // What cannot be resolved gives no value instead of an error. The limit on depth lies between
    // the last two cases: seven groups from G1 still reach x, eight do not. The two circles must
    // end without a value as well.
    const std::vector<Case> cases = {
        {"a proxy is itself", {group("Proxy", "a")}, "a", "a"},
        {"a selector's proxy", {group("Proxy", "a")}, "Proxy", "a"},
        {"through a url-test group", {group("Proxy", "Auto"), group("Auto", "b", GroupType::URLTest)}, "Proxy", "b"},
        {"a built-in outbound", {group("Proxy", "DIRECT")}, "Proxy", std::nullopt},
        {"REJECT", {}, "REJECT", std::nullopt},
        {"COMPATIBLE", {}, "COMPATIBLE", std::nullopt},
        {"no name", {}, std::nullopt, std::nullopt},
        {"an empty name", {}, "", std::nullopt},
        {"a group without a choice", {group("Proxy", std::nullopt)}, "Proxy", std::nullopt},
        {"a group choosing itself", {group("Proxy", "Proxy")}, "Proxy", std::nullopt},
        {"a circle", {group("A", "B"), group("B", "A")}, "A", std::nullopt},
        {"seven groups deep", chain(7), "G1", "x"},
        {"eight groups deep is too deep", chain(8), "G1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SetupAction::_resolveConcreteProxy(c.groups, c.start), c.expected) << c.name;
}

TEST(ProxiesAction, GlobalModeBindsGlobalToTheFirstSelectorsProxy) {
    ActionsRig rig;
    rig.addProfile(1, kProfileThroughAuto);
    rig.connect();
    runTask(rig.setup().applyProfile());
    EXPECT_TRUE(changes(rig).empty());  // rule mode: GLOBAL untouched

    const int checks = rig.container.app.checkIpNumProvider();
    rig.setup().changeMode(Mode::global);
    EXPECT_EQ(rig.container.app.checkIpNumProvider(), checks + 1);
    // Proxy → Auto → b (the url-test group's first member).
    ASSERT_TRUE(waitUntil([&] { return changes(rig).size() == 1; }));
    EXPECT_EQ(changes(rig).front(), change("GLOBAL", "b"));
    EXPECT_TRUE(rig.logs.contains("[MODE-DIAG] mode=global master=Proxy resolved=b was=DIRECT"));
    // The choice is stored in the profile apart from the request to the core, so it gets a wait of
    // its own.
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.currentProfileProvider()->selectedMap.value("GLOBAL") == "b"; }));
    EXPECT_EQ(rig.container.derived.currentProfileProvider()->currentGroupName, "GLOBAL");

    // The groups are read first, so that the repair sees GLOBAL already on b and sends nothing.
    runTask(rig.proxies().updateGroups());
    runTask(rig.setup().repairGlobalBinding());
    EXPECT_TRUE(rig.logs.contains("[MODE-DIAG] global now=b (already bound)"));
    EXPECT_EQ(changes(rig).size(), 1u);

    // The user picks another proxy in GLOBAL; global chosen again (the tray's
    // checked item) changes nothing, so the pick stays.
    runTask(rig.proxies().changeProxy(QStringLiteral("GLOBAL"), QStringLiteral("a")));
    runTask(rig.proxies().updateGroups());
    rig.setup().changeMode(Mode::global);
    // Time for an unwanted third change to show. The two expected are b from the switch of mode
    // and a from the user.
    spinFor(100ms);
    EXPECT_EQ(changes(rig).size(), 2u);
    EXPECT_EQ(changes(rig).back(), change("GLOBAL", "a"));
}

TEST(ProxiesAction, GlobalRepairWithNothingConcreteChangesNothing) {
    ActionsRig rig;
    rig.addProfile(1);  // Proxy chooses DIRECT, and so does GLOBAL
    rig.connect();
    // The mode is set before the apply, because the apply is what runs the repair here.
    rig.setPatch([](PatchClashConfig& p) { p.mode = Mode::global; });
    runTask(rig.setup().applyProfile());
    EXPECT_TRUE(rig.logs.contains("[MODE-DIAG] global repair failed reason=no-available-proxy"));
    EXPECT_TRUE(changes(rig).empty());
}

TEST(ProxiesAction, AnExitAddressCheckIsAskedForOnlyWhenNoneIsShownOrRunning) {
    ActionsRig rig;
    auto& app = rig.container.app;
    const int checks = app.checkIpNumProvider();
    // The first field says that a check is running, the second holds the address found. Either one
    // is enough to hold back a new check, and only with neither does the counter go up.
    app.networkDetectionProvider.set(NetworkDetectionState{true, std::nullopt});  // a check runs
    rig.setup().tryCheckIp();
    app.networkDetectionProvider.set(NetworkDetectionState{false, IpInfo{"198.51.100.7", "SE"}});
    rig.setup().tryCheckIp();
    EXPECT_EQ(app.checkIpNumProvider(), checks);
    app.networkDetectionProvider.set(NetworkDetectionState{false, std::nullopt});
    rig.setup().tryCheckIp();
    EXPECT_EQ(app.checkIpNumProvider(), checks + 1);
}
