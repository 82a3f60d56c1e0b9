#include <gtest/gtest.h>

#include <algorithm>

#include "providers/global_state.h"
#include "providers/overwrite_lists.h"
#include "providers/profiles_list.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
QString dbPath(const char* name) { return test::tempRoot() + "/lists-" + name + "/database.sqlite"; }

Profile profile(qint64 id, const QString& label) {
    Profile p = Profile::normal(QString(), label);
    p.id = id;
    return p;
}

std::vector<QString> labels(const std::vector<Profile>& list) {
    std::vector<QString> out;
    for (const auto& p : list) out.push_back(p.label);
    return out;
}

template <typename T>
std::vector<QString> orderKeys(const std::vector<T>& list) {
    std::vector<QString> out;
    for (const auto& item : list) out.push_back(item.order.value_or("-"));
    return out;
}

Rule rule(qint64 id, const QString& content, std::optional<QString> order = std::nullopt) {
    Rule r;
    r.id = id;
    r.ruleAction = RuleAction::DOMAIN;
    r.content = content;
    r.ruleTarget = "DIRECT";
    r.order = order;
    return r;
}
}  // namespace

TEST(ProfilesListTest, ChangesShowAtOnceThenFollowTheStore) {
    db::Database database(dbPath("profiles"));
    Profiles profiles(database);
    EXPECT_TRUE(profiles.get().empty());  // before the first delivery
    profiles.put(profile(1, "Home"));
    profiles.put(profile(2, "Home"));
    EXPECT_EQ(labels(profiles.get()), (std::vector<QString>{"Home(1)", "Home"}));  // new ones go first
    profiles.put(profile(3, "Home"));
    EXPECT_EQ(profiles.get().front().label, "Home(2)");
    profiles.put(profile(1, "Home"));  // re-saving under its own label keeps it
    EXPECT_EQ(std::count_if(profiles.get().begin(), profiles.get().end(), [](const Profile& p) { return p.label == "Home"; }), 1);

    // The stored order puts unpositioned profiles by id once the watch delivers.
    ASSERT_TRUE(test::waitUntil([&] { return labels(profiles.get()) == std::vector<QString>{"Home", "Home(1)", "Home(2)"}; }));

    profiles.setAndReorder({profiles.get()[2], profiles.get()[0], profiles.get()[1]});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(profiles.get()[std::size_t(i)].order, i) << "the list holds what it stores";
    ASSERT_TRUE(test::waitUntil([&] { return profiles.get().front().order == 0; }));
    EXPECT_EQ(labels(profiles.get()), (std::vector<QString>{"Home(2)", "Home", "Home(1)"}));

    profiles.updateProfile(1, [](Profile p) {
        p.label = "Renamed";
        return p;
    });
    profiles.updateProfile(99, [](Profile p) { return p; });  // nothing
    profiles.del(2);
    ASSERT_TRUE(test::waitUntil([&] { return labels(profiles.get()) == std::vector<QString>{"Home(2)", "Renamed"}; }));
    auto stored = [](db::Connection& c) { return c.query("SELECT id FROM profiles").size(); };
    EXPECT_EQ(test::runTask(database.worker().read(stored)), 2u);
}

TEST(ProfilesListTest, ADeliveryQueriedBeforeAWriteNeverShowsAnOlderList) {
    db::Database database(dbPath("stale-delivery"));
    const auto row = db::toCompanion(profile(1, "Stored"));
    test::runTask(database.put(row));
    OverwriteLists lists(database);
    RuleList& global = lists.globalRulesProvider();
    Profiles profiles(database);
    // Both first deliveries were queried at construction, before these writes.
    profiles.put(profile(2, "New"));
    global.put(rule(1, "a.test"));
    std::vector<std::size_t> profileSizes;
    std::vector<std::size_t> ruleSizes;
    auto watchProfiles = profiles.listen([&](const std::vector<Profile>&, const std::vector<Profile>& list) { profileSizes.push_back(list.size()); });
    auto watchRules = global.listen([&](const std::vector<Rule>&, const std::vector<Rule>& list) { ruleSizes.push_back(list.size()); });
    const auto written = [&](db::Connection& c) {
        return c.query("SELECT id FROM profiles").size() == 2 && c.query("SELECT id FROM rules").size() == 1;
    };
    ASSERT_TRUE(test::waitUntil([&] { return test::runTask(database.worker().read(written)); }));
    // Let the deliveries that follow the writes arrive.
    ASSERT_TRUE(test::waitUntil([&] { return profiles.get().size() == 2 && labels(profiles.get()).front() == "Stored"; }));
    for (const auto size : profileSizes) EXPECT_EQ(size, 2u) << "the profiles went back to what was stored before the put";
    for (const auto size : ruleSizes) EXPECT_EQ(size, 1u) << "the rules went back to what was stored before the put";
    EXPECT_EQ(global.get().size(), 1u);
}

TEST(ProfilesListTest, AFailedWritePutsTheListBackAndTellsTheUser) {
    db::Database database(dbPath("rollback"));
    const auto row = db::toCompanion(profile(1, "A"));
    test::runTask(database.put(row));
    Profiles profiles(database);
    // Delivered from the store, so no delivery is still on its way when the database closes.
    ASSERT_TRUE(test::waitUntil([&] { return profiles.get().size() == 1; }));
    database.close();
    const auto noticesBefore = globalState().notices().shown().get().size() + globalState().notices().waiting();
    testing::internal::CaptureStderr();
    profiles.put(profile(2, "B"));
    ASSERT_TRUE(test::waitUntil([&] { return profiles.get().size() == 1; })) << labels(profiles.get()).size();  // and put back
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("profiles.put ===> "), std::string::npos) << log;
    EXPECT_GT(globalState().notices().shown().get().size() + globalState().notices().waiting(), noticesBefore);
}

TEST(RuleListTest, PutKeysOrderMovesOneRowAndDeleteRemovesRules) {
    db::Database database(dbPath("rules"));
    OverwriteLists lists(database);
    RuleList& global = lists.globalRulesProvider();
    global.put(rule(1, "a.test"));
    EXPECT_EQ(global.get().front().order, "a0");  // empty list: the first key
    global.put(rule(2, "b.test"));
    global.put(rule(3, "c.test"));
    global.put(rule(4, "d.test", QStringLiteral("b00")));  // keeps its own key
    EXPECT_EQ(global.get().front().id, 4);
    ASSERT_TRUE(test::waitUntil([&] { return global.get().size() == 4 && global.get().back().id == 4; }));
    const std::vector<qint64> stored = {3, 2, 1, 4};
    std::vector<qint64> ids;
    for (const auto& r : global.get()) ids.push_back(r.id);
    EXPECT_EQ(ids, stored);

    // Index 0 to drop position 3 lands at index 2, between the rules at 2 and 3.
    const auto before = global.get();
    global.order(0, 3);
    EXPECT_EQ(global.get()[2].id, 3);
    ASSERT_TRUE(test::waitUntil([&] { return global.get()[2].id == 3 && global.get()[2].order != before[0].order; }));
    EXPECT_LT(*global.get()[1].order, *global.get()[2].order);
    EXPECT_LT(*global.get()[2].order, *global.get()[3].order);

    global.delAll({1, 2});
    ASSERT_TRUE(test::waitUntil([&] { return global.get().size() == 2; }));
    auto rulesLeft = [](db::Connection& c) { return c.query("SELECT id FROM rules").size(); };
    EXPECT_EQ(test::runTask(database.worker().read(rulesLeft)), 2u);
}

TEST(RuleListTest, AWatcherHearsTheEndOfLoadingEvenWhenTheTableIsEmpty) {
    // The first read of an empty table leaves the list as it was; a page that
    // shows a hint for an empty list waits for exactly this call.
    db::Database database(dbPath("empty"));
    OverwriteLists lists(database);
    RuleList& global = lists.globalRulesProvider();
    ASSERT_EQ(global.loadState(), LoadState::loading);
    int calls = 0;
    LoadState seen = LoadState::loading;
    const Subscription watching = global.listen([&](const auto&, const auto&) {
        ++calls;
        seen = global.loadState();
    });
    ASSERT_TRUE(test::waitUntil([&] { return global.loadState() == LoadState::loaded; }));
    EXPECT_TRUE(global.get().empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, LoadState::loaded);
}

TEST(OverwriteListsTest, DisabledIdsGroupsAndCounters) {
    db::Database database(dbPath("overwrite"));
    OverwriteLists lists(database);
    auto& disabled = lists.profileDisabledRuleIdsProvider(7);
    disabled.put(5);
    disabled.put(6);
    disabled.put(5);
    EXPECT_EQ(disabled.get(), (std::vector<qint64>{6, 5}));
    disabled.del(9);  // absent: content unchanged
    EXPECT_EQ(disabled.get(), (std::vector<qint64>{6, 5}));

    auto& groups = lists.proxyGroupsProvider(7);
    ProxyGroup a;
    a.id = 100;
    a.name = "A";
    a.type = GroupType::Selector;
    ProxyGroup b = a;
    b.id = 101;
    b.name = "B";
    b.proxies = std::vector<QString>{"A"};
    EXPECT_TRUE(groups.put(a));
    EXPECT_TRUE(groups.put(b));
    ProxyGroup clash = a;
    clash.id = 102;
    EXPECT_FALSE(groups.put(clash));  // a new group with a taken name
    ProxyGroup renamedOntoB = a;
    renamedOntoB.name = "B";
    EXPECT_FALSE(groups.put(renamedOntoB));
    ASSERT_TRUE(test::waitUntil([&] {
        return lists.proxyGroupsCountProvider(7).get() == 2 && groups.get().size() == 2 && groups.get()[0].order &&
               groups.get()[1].order;
    }));
    EXPECT_LT(*groups.get()[0].order, *groups.get()[1].order);  // new groups go last

    ProxyGroup renamed = a;
    renamed.name = "A2";
    EXPECT_TRUE(groups.put(renamed));
    ASSERT_TRUE(test::waitUntil([&] {
        return groups.get().size() == 2 && groups.get()[1].proxies == std::optional<std::vector<QString>>(std::vector<QString>{"A2"});
    })) << textOf(groups.get()).toStdString();
    groups.del("A2");
    ASSERT_TRUE(test::waitUntil([&] { return lists.proxyGroupsCountProvider(7).get() == 1; }));

    auto& custom = lists.profileCustomRulesProvider(7);
    custom.put(rule(10, "x.test"));
    ASSERT_TRUE(test::waitUntil([&] { return lists.customRulesCountProvider(7).get() == 1; }));

    auto& scripts = lists.scriptsProvider();
    scripts.put(Script{1, "main"});
    scripts.del(42);  // none: nothing written
    EXPECT_TRUE(scripts.isExits("main"));
    ASSERT_TRUE(test::waitUntil([&] { return lists.scriptProvider(1).has_value(); }));
    EXPECT_EQ(lists.scriptProvider(std::nullopt), std::nullopt);
}

TEST(RuleListTest, AMoveGivesOnlyTheMovedRuleANewKeyBetweenItsNeighbours) {
    struct Case {
        int from;
        int to;  // the drop position, counted before the rule is taken out
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases = {
        {0, 3, {2, 3, 1, 4, 5}},
        {4, 0, {5, 1, 2, 3, 4}},  // to the very top: a key before the first
        {0, 5, {2, 3, 4, 5, 1}},  // to the very bottom: a key after the last
        {3, 1, {1, 4, 2, 3, 5}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        db::Database database(dbPath(QStringLiteral("move-%1").arg(n++).toUtf8().constData()));
        OverwriteLists lists(database);
        RuleList& rules = lists.profileAddedRulesProvider(3);
        for (qint64 id = 5; id >= 1; --id) rules.put(rule(id, QStringLiteral("r%1.test").arg(id), QStringLiteral("a%1").arg(id - 1)));
        auto ids = [&] {
            std::vector<qint64> out;
            for (const auto& r : rules.get()) out.push_back(r.id);
            return out;
        };
        ASSERT_TRUE(test::waitUntil([&] { return ids() == std::vector<qint64>{1, 2, 3, 4, 5}; }));
        std::map<qint64, std::optional<QString>> keysBefore;
        for (const auto& r : rules.get()) keysBefore[r.id] = r.order;

        rules.order(c.from, c.to);
        EXPECT_EQ(ids(), c.expected);  // at once
        const qint64 moved = c.expected[std::size_t(c.from < c.to ? c.to - 1 : c.to)];
        auto keyOf = [&](qint64 id) {
            for (const auto& r : rules.get())
                if (r.id == id) return r.order;
            return std::optional<QString>();
        };
        // In memory the moved rule keeps its key until the watch delivers the stored order.
        ASSERT_TRUE(test::waitUntil([&] { return ids() == c.expected && keyOf(moved) != keysBefore[moved]; }));
        for (const auto& r : rules.get()) {
            if (r.id != moved) {
                EXPECT_EQ(r.order, keysBefore[r.id]) << r.id;
            }
        }
        for (std::size_t i = 1; i < rules.get().size(); ++i) EXPECT_LT(*rules.get()[i - 1].order, *rules.get()[i].order);
    }
}

TEST(RuleListTest, AFailedWritePutsTheRulesBackAndTellsTheUser) {
    db::Database database(dbPath("rules-rollback"));
    test::runTask(database.rulesDao().put(rule(1, "a.test", QStringLiteral("a0"))));
    OverwriteLists lists(database);
    RuleList& global = lists.globalRulesProvider();
    ASSERT_TRUE(test::waitUntil([&] { return global.get().size() == 1; }));  // delivered from the store
    database.close();
    std::vector<std::size_t> seen;
    auto sub = global.listen([&](const std::vector<Rule>&, const std::vector<Rule>& next) { seen.push_back(next.size()); });
    const auto noticesBefore = globalState().notices().shown().get().size() + globalState().notices().waiting();
    testing::internal::CaptureStderr();
    global.delAll({1});
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));  // gone at once, back when the write failed
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("rules.delAll ===> "), std::string::npos) << log;
    EXPECT_GT(globalState().notices().shown().get().size() + globalState().notices().waiting(), noticesBefore);
}

TEST(OverwriteListsTest, MovingAGroupRewritesOnlyItsOwnRow) {
    db::Database database(dbPath("group-move"));
    OverwriteLists lists(database);
    auto& groups = lists.proxyGroupsProvider(4);
    for (const char* name : {"A", "B", "C"}) {
        ProxyGroup g;
        g.id = QString(name).front().unicode();
        g.name = name;
        g.type = GroupType::Selector;
        ASSERT_TRUE(groups.put(g));
    }
    auto names = [&] {
        std::vector<QString> out;
        for (const auto& g : groups.get()) out.push_back(g.name);
        return out;
    };
    ASSERT_TRUE(test::waitUntil([&] { return groups.get().size() == 3 && groups.get()[2].order.has_value(); }));
    const auto before = groups.get();
    groups.order(2, 0);
    EXPECT_EQ(names(), (std::vector<QString>{"C", "A", "B"}));
    ASSERT_TRUE(test::waitUntil([&] { return names() == std::vector<QString>{"C", "A", "B"} && groups.get()[0].order != before[2].order; }));
    EXPECT_LT(*groups.get()[0].order, *before[0].order);
    EXPECT_EQ(groups.get()[1].order, before[0].order);
    EXPECT_EQ(groups.get()[2].order, before[1].order);
}

// Groups stored before keys existed sort last; a new group still goes after them.
TEST(OverwriteListsTest, ANewGroupGoesAfterGroupsStoredWithoutKey) {
    db::Database database(dbPath("group-legacy"));
    for (const char* name : {"Old1", "Old2"}) {
        ProxyGroup g;
        g.id = QString(name).back().unicode();
        g.name = name;
        g.type = GroupType::Selector;
        test::runTask(database.put(db::toCompanion(g, 4)));
    }
    OverwriteLists lists(database);
    auto& groups = lists.proxyGroupsProvider(4);
    auto watch = groups.listenChanges([] {});
    ASSERT_TRUE(test::waitUntil([&] { return groups.get().size() == 2; }));
    ProxyGroup fresh;
    fresh.id = 99;
    fresh.name = "New";
    fresh.type = GroupType::Selector;
    ASSERT_TRUE(groups.put(fresh));
    const auto stored = [&] { return test::runTask(database.proxyGroupsDao().query(4).get()); };
    ASSERT_TRUE(test::waitUntil([&] { return stored().size() == 3; }));
    std::vector<QString> names;
    for (const auto& g : stored()) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<QString>{"Old1", "Old2", "New"}));
    const std::vector<QString> keys = orderKeys(groups.get());
    EXPECT_EQ(orderKeys(stored()), keys);  // every one keyed, as shown
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "-"), 0);
}

// A list and its watch query live while something watches them; a profile's
// lists also go when it is released, watched or only read.
TEST(OverwriteListsTest, ListsAndTheirQueriesGoWithTheirLastWatcher) {
    db::Database database(dbPath("dispose"));
    db::DatabaseWorker& worker = database.worker();
    OverwriteLists lists(database);
    const std::size_t none = worker.watchCount();
    {
        Subscriptions watching;
        watching += lists.scriptsProvider().listenChanges([] {});
        watching += lists.globalRulesProvider().listenChanges([] {});
        watching += lists.profileAddedRulesProvider(3).listenChanges([] {});
        watching += lists.profileCustomRulesProvider(3).listenChanges([] {});
        watching += lists.profileDisabledRuleIdsProvider(3).listenChanges([] {});
        watching += lists.proxyGroupsProvider(3).listenChanges([] {});
        watching += lists.customRulesCountProvider(3).listenChanges([] {});
        watching += lists.proxyGroupsCountProvider(3).listenChanges([] {});
        EXPECT_EQ(worker.watchCount(), none + 8);
        lists.profileCustomRulesProvider(3).put(rule(1, "kept.test"));
        ASSERT_TRUE(test::waitUntil([&] { return lists.customRulesCountProvider(3).get() == 1; }));
    }
    EXPECT_EQ(worker.watchCount(), none);

    // Watched again, a list starts from what is stored.
    auto& custom = lists.profileCustomRulesProvider(3);
    EXPECT_EQ(custom.loadState(), LoadState::loading);
    auto again = custom.listenChanges([] {});
    ASSERT_TRUE(test::waitUntil([&] { return custom.get().size() == 1; }));
    again.reset();
    EXPECT_EQ(worker.watchCount(), none);

    // Read without a watcher, a list stays until its profile is released;
    // a released list's watchers are simply no longer called.
    lists.proxyGroupsProvider(5).get();
    auto stale = lists.profileAddedRulesProvider(5).listenChanges([] {});
    EXPECT_EQ(worker.watchCount(), none + 2);
    lists.release(5);
    EXPECT_EQ(worker.watchCount(), none);
    stale.reset();
}
