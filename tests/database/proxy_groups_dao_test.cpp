/*
 * Checks how proxy groups are stored, listed, renamed and moved within a profile. Groups are
 * written as rows that carry a profile id, an order key such as a0 and their members as a JSON
 * array, then read back through the DAO or raw SQL. A rename reaches beyond the group's own row,
 * to other groups' member lists and to the profile's custom rules, so its test also uses the rules
 * DAO and a watch.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::DatabaseTest;

namespace {

// The profile id is left unset; put passes it to toCompanion separately. Without proxies the
// member list is absent, which is not the same as empty.
ProxyGroup group(qint64 id, QString name, std::optional<std::vector<QString>> proxies = std::nullopt,
                 std::optional<QString> order = std::nullopt) {
    ProxyGroup g;
    g.id = id;
    g.name = std::move(name);
    g.proxies = std::move(proxies);
    g.order = std::move(order);
    return g;
}

std::vector<QString> namesOf(const std::vector<ProxyGroup>& groups) {
    std::vector<QString> out;
    for (const auto& g : groups) out.push_back(g.name);
    return out;
}

class ProxyGroupsDaoTest : public DatabaseTest {
protected:
    ProxyGroupsDao& dao() { return database().proxyGroupsDao(); }
    void put(qint64 profileId, const ProxyGroup& g) { test::runTask(database().put(toCompanion(g, profileId))); }
    QString proxiesOf(qint64 id) { return text("SELECT proxies FROM proxy_groups WHERE id = ?", {id}); }
};

}  // namespace

TEST_F(ProxyGroupsDaoTest, AGroupIsStoredWholeAndListedByKeyUnkeyedLast) {
    ProxyGroup full = group(1, "Auto", std::vector<QString>{"a", "日本"}, "a1");
    full.type = GroupType::URLTest;
    // Empty but present: it must be stored as [] and come back as an empty list, not as NULL.
    full.use = std::vector<QString>{};
    full.url = "https://probe.test";
    full.interval = 300;
    full.lazy = false;
    full.disableUDP = true;
    full.hidden = true;
    full.icon = "https://i.test/a.png";
    put(7, full);
    put(7, group(2, "Late"));
    put(7, group(3, "First", std::nullopt, "a0"));
    put(8, group(4, "Elsewhere", std::nullopt, "a0"));

    const auto row = rows("SELECT type, proxies, use, lazy, disable_u_d_p, profile_id FROM proxy_groups WHERE id = 1").at(0);
    EXPECT_EQ(row.text(0), "url-test");
    EXPECT_EQ(row.text(1), R"(["a","日本"])");
    EXPECT_EQ(row.text(2), "[]");
    EXPECT_EQ(row.integer(3), 0);
    EXPECT_EQ(row.integer(4), 1);
    EXPECT_EQ(row.integer(5), 7);

    const auto listed = get(dao().query(7));
    EXPECT_EQ(namesOf(listed), (std::vector<QString>{"First", "Auto", "Late"}));
    // The group was built without a profile id, but one read from the table carries the id of its
    // row.
    ProxyGroup expected = full;
    expected.profileId = 7;
    EXPECT_EQ(listed[1], expected);
    EXPECT_EQ(get(dao().count(7)), 3);
    EXPECT_EQ(get(dao().count(9)), 0);
}

TEST_F(ProxyGroupsDaoTest, StoredTypeTextsReadAsTheirGroupTypeOrFailTheRead) {
    // Hyphenated names in either case and joined names such as URLTest are accepted; the
    // underscore form and an unknown word, tried below, are not.
    const std::vector<std::pair<QString, GroupType>> accepted{
        {"URL-TEST", GroupType::URLTest}, {"url-test", GroupType::URLTest}, {"URLTest", GroupType::URLTest},
        {"Selector", GroupType::Selector}, {"LoadBalance", GroupType::LoadBalance}, {"relay", GroupType::Relay}};
    put(1, group(1, "G"));
    for (const auto& [stored, type] : accepted) {
        exec("UPDATE proxy_groups SET type = ?", {stored});
        EXPECT_EQ(get(dao().query(1)).at(0).type, type) << stored.toStdString();
    }
    for (const QString bad : {"url_test", "smart"}) {
        exec("UPDATE proxy_groups SET type = ?", {bad});
        auto read = dao().query(1).get();
        EXPECT_THROW(test::runTask(std::move(read)), AppError) << bad.toStdString();
    }
    // The type is made readable again first, so that the failure comes from the number in the
    // member list.
    exec("UPDATE proxy_groups SET type = 'select', proxies = '[1]'");
    auto read = dao().query(1).get();
    EXPECT_THROW(test::runTask(std::move(read)), FormatError);
}

TEST_F(ProxyGroupsDaoTest, ReplacingAProfilesGroupsKeysThemInListOrder) {
    put(1, group(1, "old"));
    put(2, group(2, "other"));
    Batch batch;
    ProxyGroup foreign = group(12, "g1", std::nullopt, "a0");
    foreign.profileId = 3;  // a group that names its own profile keeps it
    // The keys given would list g1 (a0) before g2 (zz). Fresh keys follow the list instead, so g2
    // gets a0. What is cleared first is limited to profile 1, so the group of profile 2 stays.
    dao().setAllWithBatch(batch, 1, {group(11, "g2", std::nullopt, "zz"), group(10, "g1", std::nullopt, "a0"), foreign});
    test::runTask(database().commit(std::move(batch)));
    EXPECT_EQ(namesOf(get(dao().query(1))), (std::vector<QString>{"g2", "g1"}));
    EXPECT_EQ(text("SELECT \"order\" FROM proxy_groups WHERE id = 11"), "a0");
    EXPECT_EQ(get(dao().count(2)), 1);
    EXPECT_EQ(get(dao().count(3)), 1);

    Batch everything;
    // Without a profile id the groups of every profile are cleared, and the empty list puts
    // nothing back.
    dao().setAllWithBatch(everything, std::nullopt, {});
    test::runTask(database().commit(std::move(everything)));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM proxy_groups"), 0);
}

TEST_F(ProxyGroupsDaoTest, RenamingMembersRewritesWholeNamesInTheProfilesListsOnly) {
    put(1, group(1, "X", std::vector<QString>{"A", "AB", "B"}));
    put(1, group(2, "Y"));  // no members at all
    ProxyGroup withProviders = group(3, "Z", std::vector<QString>{"C"});
    withProviders.use = std::vector<QString>{"A"};
    put(1, withProviders);
    put(2, group(4, "X", std::vector<QString>{"A"}));

    // The new name comes before the old one. A becomes B, AB is left alone because whole names are
    // compared, and the B already there is not merged, so B appears twice. The result counts
    // rewritten groups, here just X in profile 1.
    EXPECT_EQ(test::runTask(dao().renameProxies(1, "B", "A")), 1);
    EXPECT_EQ(proxiesOf(1), R"(["B","AB","B"])");
    EXPECT_TRUE(rows("SELECT proxies FROM proxy_groups WHERE id = 2").at(0).isNull(0));
    EXPECT_EQ(text("SELECT use FROM proxy_groups WHERE id = 3"), R"(["A"])");
    EXPECT_EQ(proxiesOf(4), R"(["A"])");

    // Names JSON must escape stay valid both ways.
    EXPECT_EQ(test::runTask(dao().renameProxies(1, R"(say "hi" \ bye)", "AB")), 1);
    EXPECT_EQ(get(dao().query(1)).at(0).proxies, (std::vector<QString>{"B", R"(say "hi" \ bye)", "B"}));
    EXPECT_EQ(test::runTask(dao().renameProxies(1, "plain", R"(say "hi" \ bye)")), 1);
    EXPECT_EQ(proxiesOf(1), R"(["B","plain","B"])");
}

TEST_F(ProxyGroupsDaoTest, RenamingAGroupCarriesTheNewNameEverywhereAtOnce) {
    put(1, group(1, "Proxy", std::vector<QString>{"a", "b"}, "a0"));
    put(1, group(2, "Auto", std::vector<QString>{"Proxy", "a"}, "a1"));
    put(2, group(3, "Outer", std::vector<QString>{"Proxy"}, "a0"));
    RulesDao& rules = database().rulesDao();
    Rule custom = Rule::parse("MATCH,Proxy", 50);
    test::runTask(rules.putProfileCustomRule(1, custom));

    std::vector<std::vector<QString>> seen;
    auto sub = dao().query(1).watch([&](const std::vector<ProxyGroup>& g) { seen.push_back(namesOf(g)); });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));

    ProxyGroup renamed = group(1, "Main", std::vector<QString>{"a", "b"}, "a0");
    // This writes the group row, the member list of Auto and the target of the custom rule.
    // Profile 2 lists a Proxy too and must keep it.
    test::runTask(dao().rename(1, renamed, "Proxy"));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], (std::vector<QString>{"Main", "Auto"}));
    EXPECT_EQ(proxiesOf(2), R"(["Main","a"])");
    EXPECT_EQ(proxiesOf(3), R"(["Proxy"])");
    EXPECT_EQ(get(rules.queryProfileCustomRules(1)).at(0).ruleTarget, "Main");

    // Onto a name the profile already has: refused, nothing written.
    ProxyGroup clash = group(1, "Auto", std::vector<QString>{"a", "b"}, "a0");
    EXPECT_THROW(test::runTask(dao().rename(1, clash, "Main")), ArgumentError);
    EXPECT_EQ(namesOf(get(dao().query(1))), (std::vector<QString>{"Main", "Auto"}));
    EXPECT_EQ(proxiesOf(2), R"(["Main","a"])");
    EXPECT_EQ(get(rules.queryProfileCustomRules(1)).at(0).ruleTarget, "Main");
}

TEST_F(ProxyGroupsDaoTest, MovingAGroupStoresItWithItsNewKey) {
    put(1, group(1, "A", std::nullopt, "a0"));
    put(1, group(2, "B", std::nullopt, "a1"));
    ProxyGroup moved = group(1, "A", std::vector<QString>{"x"}, "a0");
    // The key passed in wins over the a0 inside the group, and a2 sorts after B's a1. The other
    // fields are written too, so the new member x is stored.
    test::runTask(dao().order(1, "a2", moved));
    const auto listed = get(dao().query(1));
    EXPECT_EQ(namesOf(listed), (std::vector<QString>{"B", "A"}));
    EXPECT_EQ(listed[1].order, "a2");
    EXPECT_EQ(listed[1].proxies, std::vector<QString>{"x"});
}

TEST(ProxyGroupRows, TextFormStartsWithTheRowName) {
    RawProxyGroup raw;
    raw.id = 1;
    raw.name = "G";
    raw.type = "select";
    // Unset fields of a raw row print as null, those of a companion as Value.absent().
    EXPECT_TRUE(raw.toString().startsWith("RawProxyGroup(id: 1, profileId: null, name: G, type: select, proxies: null"));
    EXPECT_TRUE(ProxyGroupsCompanion::insert("G", "select").toString().startsWith(
        "ProxyGroupsCompanion(id: Value.absent(), profileId: Value.absent(), name: Value(G), type: Value(select)"));
}
