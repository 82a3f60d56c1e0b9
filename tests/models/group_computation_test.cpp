/*
 * Checks how a core answer becomes the list of proxy groups, how members are sorted, and how a
 * group's choice is followed through nested groups to a final proxy. A small hand-written answer
 * gives orders and delays that can be worked out by hand. A generated answer then compares two
 * routes to the same result: computeGroups sorting while it builds, and computeSort applied to
 * groups built unsorted. Resolution is also checked twice, through the free function and through
 * SelectedProxyResolver. Both have to end when stored choices form a loop.
 */
#include <gtest/gtest.h>

#include "models/group_computation.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {

const QString kDefaultUrl = "http://default/test";
const QString kAutoUrl = "http://auto/test";

// A core answer: GLOBAL and Proxy are selectors, Auto a URL test that uses p4
// now; Proxy names a member the core does not know.
ProxiesData coreAnswer() {
    return ProxiesData::fromJson(Json::parse(R"({
        "proxies": {
            "GLOBAL": {"name": "GLOBAL", "type": "Selector", "all": ["Proxy", "Auto", "p1", "DIRECT"], "now": "Proxy"},
            "Proxy": {"name": "Proxy", "type": "Selector", "all": ["Auto", "p1", "p2", "ghost", "p3", "p4"], "now": "Auto"},
            "Auto": {"name": "Auto", "type": "URLTest", "all": ["p3", "p4"], "now": "p4", "testUrl": "http://auto/test"},
            "p1": {"name": "p1", "type": "Shadowsocks"},
            "p2": {"name": "p2", "type": "Vmess"},
            "p3": {"name": "p3", "type": "Trojan"},
            "p4": {"name": "p4", "type": "Trojan", "udp": true},
            "DIRECT": {"name": "DIRECT", "type": "Direct"}
        },
        "all": ["GLOBAL", "DIRECT", "Proxy", "missing", "Auto", "p1"]
    })"));
}

// The values differ per test URL, so a result shows which URL was used: p4 has 80 under the
// default one and 45 under Auto's. Under the default URL p2 holds a stored none and p3 a failure,
// written as -1.
DelayMap delays() {
    return DelayMap{
        {kDefaultUrl, {{"p1", 120}, {"p2", std::nullopt}, {"p3", -1}, {"p4", 80}}},
        {kAutoUrl, {{"p3", 300}, {"p4", 45}}},
    };
}

// The empty braces are the map of stored choices, so resolving a nested group falls back on the
// core's own "now".
ComputeGroupsState stateSortedBy(ProxiesSortType sortType) {
    return ComputeGroupsState{coreAnswer(), sortType, delays(), {}, kDefaultUrl};
}

std::vector<QString> memberNames(const Group& group) {
    std::vector<QString> names;
    for (const auto& member : group.all) names.push_back(member.name);
    return names;
}

// Gives a selector without members and without a "now", so tests add just the members they need
// and resolution rests on the stored choices.
Group selector(const QString& name, std::optional<QString> testUrl = std::nullopt) {
    Group group{GroupType::Selector};
    group.name = name;
    group.testUrl = std::move(testUrl);
    return group;
}

}  // namespace

TEST(GroupBuilding, KeepsTheCoresGroupsAndOrder) {
    const auto groups = computeGroups(stateSortedBy(ProxiesSortType::none));
    // The answer's list has six names, of which three become groups: DIRECT and p1 have no members
    // of their own, and "missing" has no entry at all.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "GLOBAL");
    EXPECT_EQ(groups[1].name, "Proxy");
    EXPECT_EQ(groups[2].name, "Auto");
    EXPECT_EQ(groups[2].type, GroupType::URLTest);
    EXPECT_EQ(groups[2].testUrl, kAutoUrl);
    // "ghost" is dropped because it has no entry, and the other members keep the order the core
    // gave them.
    EXPECT_EQ(memberNames(groups[1]), (std::vector<QString>{"Auto", "p1", "p2", "p3", "p4"}));
    EXPECT_EQ(groups[0].all[3], (Proxy{"DIRECT", "Direct", std::nullopt}));
    EXPECT_EQ(groups[0].all[0], (Proxy{"Proxy", "Selector", "Auto"}));
}

TEST(GroupBuilding, EmptyAndUnreadableAnswers) {
    EXPECT_TRUE(computeGroups(ComputeGroupsState{}).empty());
    // A listed name without an entry is skipped quietly. An entry without "all" still becomes a
    // group, with no members. A member without a name, or an "all" that is no list, throws
    // FormatError instead.
    ComputeGroupsState namesOnly;
    namesOnly.proxiesData.all = {"GLOBAL"};
    EXPECT_TRUE(computeGroups(namesOnly).empty());

    auto noMembers = stateSortedBy(ProxiesSortType::none);
    noMembers.proxiesData.proxies["Auto"].erase("all");
    EXPECT_TRUE(computeGroups(noMembers)[2].all.empty());

    auto memberWithoutName = stateSortedBy(ProxiesSortType::none);
    memberWithoutName.proxiesData.proxies["p2"].erase("name");
    EXPECT_THROW(computeGroups(memberWithoutName), FormatError);
    auto membersNotAList = stateSortedBy(ProxiesSortType::none);
    // A string where the member list belongs is not taken as a list of one.
    membersNotAList.proxiesData.proxies["Auto"]["all"] = "p3";
    EXPECT_THROW(computeGroups(membersNotAList), FormatError);
}

TEST(GroupSort, ByDelayThroughNestedGroups) {
    const auto groups = computeGroups(stateSortedBy(ProxiesSortType::delay));
    // Auto counts with p4's delay under its own test URL (45); then measured,
    // untested (a stored none counts as 0) and failed.
    EXPECT_EQ(memberNames(groups[1]), (std::vector<QString>{"Auto", "p4", "p1", "p2", "p3"}));
    // Auto's own members are looked up under its test URL.
    EXPECT_EQ(memberNames(groups[2]), (std::vector<QString>{"p4", "p3"}));
    // Sorting changes nothing else of a group.
    auto unsorted = computeGroups(stateSortedBy(ProxiesSortType::none));
    unsorted[1].all = groups[1].all;
    EXPECT_EQ(unsorted[1], groups[1]);
}

TEST(GroupSort, ByDelayWithTheSimpleCase) {
    Group plain = selector("Plain", " ");  // a blank test URL counts as none
    plain.all = {{"a", "Direct"}, {"b", "Direct"}, {"c", "Direct"}, {"d", "Direct"}};
    // The delays sit under the default URL, so they are found only if the blank test URL of the
    // group is passed over. Measured ones come first in rising order, 80 then 120, followed by the
    // untested 0 and the failed -1.
    const DelayMap map{{kDefaultUrl, {{"a", 120}, {"b", 0}, {"c", -1}, {"d", 80}}}};
    const auto sorted = computeSort({plain}, ProxiesSortType::delay, map, {}, kDefaultUrl);
    EXPECT_EQ(memberNames(sorted[0]), (std::vector<QString>{"d", "a", "b", "c"}));
}

TEST(GroupSort, ByNameComparesCharacterCodes) {
    Group group = selector("G");
    // The order follows the code values B (66), _ (95), a (97) and b (98). A comparison that
    // ignores case or follows a locale could place "B" beside "b" and move "_x".
    group.all = {{"b", "Direct"}, {"_x", "Direct"}, {"a", "Direct"}, {"B", "Direct"}};
    const auto sorted = computeSort({group}, ProxiesSortType::name, {}, {}, kDefaultUrl);
    EXPECT_EQ(memberNames(sorted[0]), (std::vector<QString>{"B", "_x", "a", "b"}));
    EXPECT_EQ(computeSort({group}, ProxiesSortType::none, {}, {}, kDefaultUrl)[0], group);
}

TEST(GroupResolution, ThroughNestedGroups) {
    const auto groups = computeGroups(stateSortedBy(ProxiesSortType::none));
    struct Case {
        QString name;
        OrderedMap<QString, QString> selected;
        SelectedProxyState expected;
    };
    // The expected state holds the final name, a flag that is false just for the empty name here,
    // and the test URL picked up on the way. A name that is no group, known or not, resolves to
    // itself without a URL. GLOBAL with p1 stored for Proxy goes from the core's "now" (Proxy) to
    // the stored p1. A stored choice wins over "now" for a selector but is ignored for a URL test.
    const std::vector<Case> cases = {
        {"", {}, {"", false, std::nullopt}},
        {"p1", {}, {"p1", true, std::nullopt}},
        {"ghost", {}, {"ghost", true, std::nullopt}},
        {"Proxy", {}, {"p4", true, kAutoUrl}},                  // the core's now, then Auto's now
        {"Proxy", {{"Proxy", "Auto"}}, {"p4", true, kAutoUrl}},  // stored choice, then Auto's now
        {"Proxy", {{"Proxy", "p2"}}, {"p2", true, std::nullopt}},
        {"GLOBAL", {{"Proxy", "p1"}}, {"p1", true, std::nullopt}},
        {"Auto", {{"Auto", "p3"}}, {"p4", true, kAutoUrl}},  // the core chooses for a URL test
    };
    // Both implementations run on the same cases, so a change to the rules in one has to be made
    // in the other.
    for (const auto& c : cases) {
        EXPECT_EQ(computeRealSelectedProxyState(c.name, groups, c.selected), c.expected) << c.name.toStdString();
        EXPECT_EQ(SelectedProxyResolver(groups, c.selected).resolve(c.name), c.expected) << c.name.toStdString();
    }
    // Resolution may also start from an existing state. The path GLOBAL, Proxy, Auto, p4 sets the
    // flag, and Auto's test URL takes the place of the one passed in.
    EXPECT_EQ(getRealSelectedProxyState({"GLOBAL", false, "http://x"}, groups, {}), (SelectedProxyState{"p4", true, kAutoUrl}));
}

TEST(GroupResolution, DelayOfANestedSelection) {
    auto groups = computeGroups(stateSortedBy(ProxiesSortType::none));
    const OrderedMap<QString, QString> selected{{"Proxy", "Auto"}};
    // Proxy leads to Auto and then p4, whose delay is read under Auto's URL, giving 45 and not the
    // 80 stored under the default one.
    EXPECT_EQ(computeProxyDelayState(delays(), groups, "Proxy", selected, kDefaultUrl), (DelayState{45, true}));
    // A stored none and a URL without any entries both give 0 with the flag set. The empty name
    // also gives 0, but with the flag cleared.
    EXPECT_EQ(computeProxyDelayState(delays(), groups, "p2", selected, kDefaultUrl), (DelayState{0, true}));
    EXPECT_EQ(computeProxyDelayState(delays(), groups, "p1", selected, "http://never/tested"), (DelayState{0, true}));
    EXPECT_EQ(computeProxyDelayState(delays(), groups, "", selected, kDefaultUrl), (DelayState{0, false}));
    groups[2].testUrl.reset();  // without its own URL, Auto's choice is looked up under the given one
    EXPECT_EQ(computeProxyDelayState(delays(), groups, "Proxy", selected, kDefaultUrl), (DelayState{80, true}));
}

// Following A goes to B and back to A. The walk stops at the first name seen before, so the result
// is A, with the URL of B as the last group passed. Starting at B gives the mirror image, and C,
// which chooses itself, ends at once with its own URL. Without this stop the lookup would never
// finish.
TEST(GroupResolution, StopsOnChoicesThatLeadBack) {
    Group a = selector("A", "http://a");
    a.all = {{"B", "Selector"}, {"p", "Direct"}};
    Group b = selector("B", "http://b");
    b.all = {{"A", "Selector"}, {"p", "Direct"}};
    Group self = selector("C", "http://c");
    self.all = {{"C", "Selector"}};
    const std::vector<Group> groups{a, b, self};
    const OrderedMap<QString, QString> stale{{"A", "B"}, {"B", "A"}, {"C", "C"}};

    EXPECT_EQ(computeRealSelectedProxyState("A", groups, stale), (SelectedProxyState{"A", true, "http://b"}));
    EXPECT_EQ(computeRealSelectedProxyState("B", groups, stale), (SelectedProxyState{"B", true, "http://a"}));
    EXPECT_EQ(computeRealSelectedProxyState("C", groups, stale), (SelectedProxyState{"C", true, "http://c"}));
    // One resolver answers several queries, so nothing left from resolving A may change the answer
    // for C.
    const SelectedProxyResolver resolver(groups, stale);
    EXPECT_EQ(resolver.resolve("A"), (SelectedProxyState{"A", true, "http://b"}));
    EXPECT_EQ(resolver.resolve("C"), (SelectedProxyState{"C", true, "http://c"}));

    const DelayMap map{{"http://b", {{"A", 30}}}};
    EXPECT_EQ(computeProxyDelayState(map, groups, "A", stale, kDefaultUrl), (DelayState{30, true}));
    const auto sorted = computeSort(groups, ProxiesSortType::delay, map, stale, kDefaultUrl);
    EXPECT_EQ(memberNames(sorted[1]), (std::vector<QString>{"A", "p"}));
}

TEST(GroupComputation, RunsInTheBackgroundOnACopy) {
    ComputeGroupsState state = stateSortedBy(ProxiesSortType::delay);
    state.selectedMap = {{"GLOBAL", "p1"}};
    // The copy taken before the run shows that the background work leaves the caller's state as it
    // was.
    const ComputeGroupsState before = state;
    const auto groups = test::runTask(computeGroupsInBackground(state));
    EXPECT_EQ(groups, computeGroups(state));
    EXPECT_EQ(state, before);

    // A nameless Auto makes the building throw. The FormatError has to travel out of the
    // background task to whoever waits for it.
    state.proxiesData.proxies["Auto"]["type"] = "Selector";
    state.proxiesData.proxies["Auto"].erase("name");
    EXPECT_THROW(test::runTask(computeGroupsInBackground(state)), FormatError);
}

TEST(GroupComputation, StateComparesMapsByContent) {
    const auto state = stateSortedBy(ProxiesSortType::delay);
    auto other = state;
    // A difference of one delay, 46 against 45, deep inside the nested map must make two states
    // unequal, and undoing it must make them equal again.
    other.delayMap[kAutoUrl]["p4"] = 46;
    EXPECT_NE(state, other);
    other.delayMap[kAutoUrl]["p4"] = 45;
    EXPECT_EQ(state, other);
    other.selectedMap = {{"A", "x"}, {"B", "y"}};
    auto reordered = other;
    reordered.selectedMap = {{"B", "y"}, {"A", "x"}};
    EXPECT_EQ(other, reordered);
    // The text begins with Auto although the JSON above starts with GLOBAL, so the printed order
    // is not that of the answer.
    EXPECT_TRUE(state.toString().startsWith("ComputeGroupsState(proxiesData: ProxiesData(proxies: {Auto: {"));
}

namespace {

// An answer of `proxies` plain proxies and a few groups nesting each other:
// G0 holds every group and proxy, the others slices of proxies, each with or
// without a test URL of its own (one blank), and the selectors' choices lead
// through URL tests.
ComputeGroupsState generatedAnswer(int proxies, ProxiesSortType sortType) {
    ComputeGroupsState state;
    state.sortType = sortType;
    state.defaultTestUrl = kDefaultUrl;
    Json all = Json::array();
    // Pads the number to four digits with zeros, so 5 becomes p0005.
    const auto proxy = [](int p) { return QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0')); };
    // Odd groups are selectors and even ones URL tests. Each of G1 to G5 holds the next group as
    // its first member, which gives a chain of nesting without a loop.
    for (int g = 1; g <= 6; ++g) {
        const QString name = QStringLiteral("G%1").arg(g);
        Json entry{{"name", toStd(name)}, {"type", g % 2 ? "Selector" : "URLTest"}};
        Json members = Json::array();
        if (g < 6) members.push_back(toStd(QStringLiteral("G%1").arg(g + 1)));
        // Each slice starts at the group's own number and takes every third proxy: G1 gets p0001,
        // p0004, p0007 and so on.
        for (int p = g; p < proxies; p += 3) members.push_back(toStd(proxy(p)));
        // This name has no entry, so the building has to drop it from every group.
        members.push_back("missing");
        entry["all"] = members;
        if (g % 2 == 0) entry["now"] = toStd(proxy(g * 2));
        if (g == 2) entry["testUrl"] = toStd(kAutoUrl);
        if (g == 4) entry["testUrl"] = "  ";
        state.proxiesData.proxies.emplace(name, entry);
        state.proxiesData.all.push_back(name);
        all.push_back(toStd(name));
    }
    // G1 leads to G2 and G3 to G4, where the URL test's own "now" decides. G5 is set directly on
    // the proxy p0005.
    state.selectedMap = {{"G1", "G2"}, {"G3", "G4"}, {"G5", "p0005"}};
    for (int p = 0; p < proxies; ++p) {
        const QString key = proxy(p);
        // Every seventh entry calls itself something else than its key.
        const QString name = p % 7 == 3 ? key + QStringLiteral("-named") : key;
        // The entry is stored under its key, while the delays below are stored under the name. For
        // p0003 the two differ, so mixing them up would lose its delay.
        state.proxiesData.proxies.emplace(key, Json{{"name", toStd(name)}, {"type", "Trojan"}});
        state.proxiesData.all.push_back(key);
        all.push_back(toStd(key));
        if (p % 5 == 0) continue;  // untested
        // Covers each kind of delay: p0011 gets a stored none, p0013 a failure, and p0001 the
        // value 20 + 37 = 57. The int is wrapped in an optional because std::nullopt and a plain
        // int have no common type for the conditional.
        state.delayMap[kDefaultUrl][name] = p % 11 == 0 ? std::nullopt : std::optional<int>(p % 13 == 0 ? -1 : 20 + (p * 37) % 300);
        // Every third proxy also gets a delay under Auto's URL, mostly different from the first
        // one: p0003 has 131 under the default URL and 61 here.
        if (p % 3 == 0) state.delayMap[kAutoUrl][name] = 10 + (p * 17) % 200;
    }
    // GLOBAL is added last because its member list is complete only now, but it goes to the front
    // of the name list, so it becomes the first group.
    state.proxiesData.proxies.emplace("GLOBAL", Json{{"name", "GLOBAL"}, {"type", "Selector"}, {"all", all}});
    state.proxiesData.all.insert(state.proxiesData.all.begin(), "GLOBAL");
    return state;
}

}  // namespace

// The computation indexes the answer and the delays by id; it must give what
// resolving and looking up every member by name gives (computeSort).
TEST(GroupComputation, IndexedSortGivesWhatLookingUpByNameGives) {
    struct Case {
        const char* name;
        ComputeGroupsState state;
    };
    std::vector<Case> cases{
        {"small answer", stateSortedBy(ProxiesSortType::delay)},
        {"few proxies: few delays per URL", generatedAnswer(40, ProxiesSortType::delay)},
        {"many proxies: delays by id", generatedAnswer(700, ProxiesSortType::delay)},
        {"by name", generatedAnswer(60, ProxiesSortType::name)},
    };
    auto stale = generatedAnswer(50, ProxiesSortType::delay);
    stale.selectedMap = {{"G1", "G3"}, {"G3", "G1"}};  // choices that lead back
    cases.push_back({"stale choices", stale});
    auto emptyName = stateSortedBy(ProxiesSortType::delay);
    // An empty name is allowed, unlike a missing one, and must sort the same way on both routes.
    emptyName.proxiesData.proxies["p2"]["name"] = "";
    cases.push_back({"a member with an empty name", emptyName});

    for (const Case& c : cases) {
        // The expected value comes from the same state built without sorting and then sorted by
        // computeSort, so the building is shared and just the sorting is compared.
        ComputeGroupsState unsorted = c.state;
        unsorted.sortType = ProxiesSortType::none;
        const std::vector<Group> built = computeGroups(unsorted);
        const std::vector<Group> expected =
            computeSort(built, c.state.sortType, c.state.delayMap, c.state.selectedMap, c.state.defaultTestUrl);
        EXPECT_EQ(computeGroups(c.state), expected) << c.name;
    }
    // The building itself: every group of the core's list, each member's own entry.
    const auto built = computeGroups(generatedAnswer(40, ProxiesSortType::none));
    // The seven groups are GLOBAL and G1 to G6. GLOBAL has 46 members, 6 groups and 40 proxies.
    // G2's "now" is p0004 because it is set to twice the group number.
    ASSERT_EQ(built.size(), 7u);
    EXPECT_EQ(built[0].name, "GLOBAL");
    EXPECT_EQ(built[0].all.size(), 46u);
    EXPECT_EQ(built[1].all[0], (Proxy{"G2", "URLTest", "p0004"}));
    EXPECT_EQ(built[3].all[1], (Proxy{"p0003-named", "Trojan", std::nullopt}));
}
