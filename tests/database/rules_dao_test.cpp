/*
 * Checks the rules table together with profile_rule_mapping, whose links put a rule on a list. A
 * rule row is stored once; whether it is global, or added, custom or disabled for a profile, and
 * at which key, stands in its links. The tests write through the DAO, singly or in a Batch, and
 * compare the lists it returns with the raw link rows. They also cover a new connection, a failing
 * write, watches and the text forms.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::DatabaseTest;

namespace {

Rule rule(qint64 id, std::optional<QString> order = std::nullopt, QString target = "DIRECT") {
    // The rule text has no place for a key, so the order is set afterwards. rule(77) is parsed
    // from DOMAIN-SUFFIX,r77.test,DIRECT.
    Rule r = Rule::parse("DOMAIN-SUFFIX,r" + QString::number(id) + ".test," + target, id);
    r.order = std::move(order);
    return r;
}

std::vector<qint64> idsOf(const std::vector<Rule>& rules) {
    std::vector<qint64> out;
    for (const auto& r : rules) out.push_back(r.id);
    return out;
}

class RulesDaoTest : public DatabaseTest {
protected:
    RulesDao& dao() { return database().rulesDao(); }

    // The condition is pasted into the SQL, and the default 1 is true for every row. Sorting by
    // rowid shows links in the order they were inserted; a missing key prints as null.
    std::vector<QString> links(const QString& where = "1") {
        std::vector<QString> out;
        for (const auto& row : rows("SELECT id, \"order\" FROM profile_rule_mapping WHERE " + where + " ORDER BY rowid"))
            out.push_back(row.text(0) + "=" + row.optionalText(1).value_or("null"));
        return out;
    }
};

}  // namespace

TEST_F(RulesDaoTest, PuttingARuleWritesItAndItsLinkUnderTheLinkKey) {
    // Rule 77 is put on two lists but stays one row, so four links share two rules. The global
    // link id is the bare 77, while the others join profile, rule and scene.
    test::runTask(dao().put(rule(77, "a0")));
    test::runTask(dao().putProfileAddedRule(5, rule(77, "a1")));
    test::runTask(dao().putProfileCustomRule(7, rule(42)));
    test::runTask(dao().putDisabledLink(7, 42));
    EXPECT_EQ(links(), (std::vector<QString>{"77=a0", "5_77_added=a1", "7_42_custom=null", "7_42_disabled=null"}));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules"), 2);

    // A rule without a key is listed before every keyed one.
    test::runTask(dao().put(rule(78)));
    EXPECT_EQ(idsOf(get(dao().query())), (std::vector<qint64>{78, 77}));
    EXPECT_EQ(get(dao().query()).at(1).order, "a0");  // rules carry their link's key
}

TEST_F(RulesDaoTest, ARuleStoredEarlierIsStillLinkedOnAFreshConnection) {
    test::runTask(dao().put(rule(42, "a0")));
    // SQLite's last inserted rowid is 0 on a connection that has inserted nothing, and updating a
    // stored rule does not set it. The link must therefore get its rule id from the rule.
    m_db = std::make_unique<Database>(path());  // nothing inserted on this connection yet
    test::runTask(dao().putProfileAddedRule(5, rule(42, "a0", "REJECT")));
    EXPECT_EQ(idsOf(get(dao().queryProfileAddedRules(5))), (std::vector<qint64>{42}));
    EXPECT_EQ(text("SELECT rule_target FROM rules WHERE id = 42"), "REJECT");
}

TEST_F(RulesDaoTest, AFailedLinkWriteUndoesTheRuleWrite) {
    // ABORT undoes just the failing statement. A rule row written before the link disappears only
    // if both writes share a transaction that is rolled back.
    exec("CREATE TRIGGER no_links BEFORE INSERT ON profile_rule_mapping BEGIN SELECT RAISE(ABORT, 'no links'); END");
    EXPECT_THROW(test::runTask(dao().put(rule(1, "a0"))), SqlError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules"), 0);
}

TEST_F(RulesDaoTest, AddedRulesOfAProfileAreGlobalThenOwnEachFromTheGreatestKeyLessTheDisabled) {
    EXPECT_TRUE(get(dao().queryAddedRules(1)).empty());
    test::runTask(dao().put(rule(11, "a0")));  // g1
    test::runTask(dao().put(rule(12, "a1")));  // g2
    test::runTask(dao().putProfileAddedRule(1, rule(21, "a0")));
    test::runTask(dao().putProfileAddedRule(1, rule(22, "a1")));
    test::runTask(dao().putProfileAddedRule(2, rule(31, "a0")));
    // Within each part a1 comes before a0. Rule 31 belongs to profile 2 and is missing here.
    EXPECT_EQ(idsOf(get(dao().queryAddedRules(1))), (std::vector<qint64>{12, 11, 22, 21}));

    test::runTask(dao().putDisabledLink(1, 11));
    test::runTask(dao().putDisabledLink(1, 21));  // an added rule can be switched off too
    EXPECT_EQ(idsOf(get(dao().queryAddedRules(1))), (std::vector<qint64>{12, 22}));
    EXPECT_EQ(idsOf(get(dao().queryAddedRules(2))), (std::vector<qint64>{12, 11, 31}));
    // A profile's disabled links do not touch the global list, which also runs from the smallest
    // key, opposite to queryAddedRules.
    EXPECT_EQ(idsOf(get(dao().query())), (std::vector<qint64>{11, 12}));
    EXPECT_EQ(idsOf(get(dao().queryProfileDisabledRules(1))), (std::vector<qint64>{11, 21}));

    EXPECT_TRUE(test::runTask(dao().delDisabledLink(1, 11)));
    // False tells that there was no link left to delete.
    EXPECT_FALSE(test::runTask(dao().delDisabledLink(1, 11)));
    EXPECT_EQ(idsOf(get(dao().queryAddedRules(1))), (std::vector<qint64>{12, 11, 22}));
}

TEST_F(RulesDaoTest, MovingARuleRewritesOneLinkAndDeletingTakesItsLinks) {
    test::runTask(dao().put(rule(1, "a0")));
    test::runTask(dao().put(rule(2, "a1")));
    test::runTask(dao().putProfileAddedRule(9, rule(1, "a0")));
    // Rule 1 has a separate key on each list it is on, and this changes the global one: a2 puts it
    // behind rule 2.
    EXPECT_EQ(test::runTask(dao().orderGlobalRule("a2", 1)), 1);
    EXPECT_EQ(idsOf(get(dao().query())), (std::vector<qint64>{2, 1}));
    EXPECT_EQ(links("profile_id = 9"), (std::vector<QString>{"9_1_added=a0"}));  // the other list kept its key
    EXPECT_EQ(test::runTask(dao().orderProfileCustomRule(9, "a5", 1)), 0);    // no such link
    EXPECT_EQ(test::runTask(dao().orderProfileAddedRule(9, "a5", 1)), 1);

    test::runTask(dao().putDisabledLink(9, 2));
    // Four links go along with the two rules: two global, one added and one disabled for profile
    // 9.
    test::runTask(dao().delAll({1, 2}));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules"), 0);
    EXPECT_TRUE(links().empty());
}

TEST_F(RulesDaoTest, RenamingAGroupRetargetsOnlyThatProfilesCustomRules) {
    test::runTask(dao().putProfileCustomRule(1, rule(1, "a0", "Proxy")));
    test::runTask(dao().putProfileCustomRule(1, rule(2, "a1", "proxy")));  // differs in case only
    test::runTask(dao().putProfileAddedRule(1, rule(3, "a0", "Proxy")));
    test::runTask(dao().putProfileCustomRule(2, rule(4, "a0", "Proxy")));
    test::runTask(dao().put(rule(5, "a0", "Proxy")));
    // New name first, old name second. Of five rules one qualifies: 2 differs in case, 3 is an
    // added rule, 4 belongs to another profile and 5 is global.
    EXPECT_EQ(test::runTask(dao().renameCustomRuleTarget(1, "Auto", "Proxy")), 1);
    std::vector<QString> targets;
    for (const auto& row : rows("SELECT rule_target FROM rules ORDER BY id")) targets.push_back(row.text(0));
    EXPECT_EQ(targets, (std::vector<QString>{"Auto", "proxy", "Proxy", "Proxy", "Proxy"}));
}

TEST_F(RulesDaoTest, RestoreKeysTheLinksAfreshInTheOrderGiven) {
    test::runTask(dao().put(rule(9, "a0")));
    const std::vector<Rule> rules{rule(1), rule(2), rule(3)};
    // Sorted by the keys given, NULL first, the rules would come as 1, 2, 3. The result follows
    // the list instead: 3, 1, 2 get a0, a1, a2.
    const std::vector<ProfileRuleLink> given{{std::nullopt, 3, std::nullopt, "z9"},
                                             {std::nullopt, 1, std::nullopt, std::nullopt},
                                             {std::nullopt, 2, std::nullopt, "a0"}};
    Batch batch;
    dao().restoreWithBatch(batch, rules, given);
    test::runTask(database().commit(std::move(batch)));
    EXPECT_EQ(idsOf(get(dao().query())), (std::vector<qint64>{3, 1, 2}));
    EXPECT_EQ(links(), (std::vector<QString>{"3=a0", "1=a1", "2=a2"}));

    Batch empty;
    // A restore replaces and does not add: rule 9 is gone after the first one, and empty input
    // clears both tables.
    dao().restoreWithBatch(empty, {}, {});
    test::runTask(database().commit(std::move(empty)));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules"), 0);
    EXPECT_TRUE(links().empty());
}

TEST_F(RulesDaoTest, CustomRulesFromTheConfigurationReplaceTheProfilesOwn) {
    test::runTask(dao().putProfileCustomRule(1, rule(1, "a0")));
    test::runTask(dao().put(rule(2, "a0")));
    exec("INSERT INTO rules (id, rule_action) VALUES (3, 'MATCH')");  // linked nowhere
    Batch batch;
    // Rule 1 loses its last link and rule 3 never had one, so both are deleted, while 2 is held by
    // its global link. The zz of 11 is ignored, and place in the list decides.
    dao().setWithBatch(batch, {rule(11, "zz"), rule(10)}, 1);
    test::runTask(database().commit(std::move(batch)));
    EXPECT_EQ(idsOf(get(dao().queryProfileCustomRules(1))), (std::vector<qint64>{11, 10}));
    EXPECT_EQ(get(dao().profileCustomRulesCount(1)), 2);
    std::vector<qint64> ids;
    for (const auto& row : rows("SELECT id FROM rules ORDER BY id")) ids.push_back(row.integer(0));
    EXPECT_EQ(ids, (std::vector<qint64>{2, 10, 11}));

    Batch empty;
    dao().setWithBatch(empty, {}, 1);
    test::runTask(database().commit(std::move(empty)));
    EXPECT_EQ(get(dao().profileCustomRulesCount(1)), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules"), 1);
}

TEST_F(RulesDaoTest, ResettingOrdersKeysEveryLinkGreatestOldKeyFirst) {
    // With no links to number, the reset must simply finish.
    test::runTask(dao().resetOrders());
    EXPECT_TRUE(links().empty());
    test::runTask(dao().put(rule(1, "a0")));
    test::runTask(dao().put(rule(2, "a5")));
    test::runTask(dao().putProfileAddedRule(4, rule(3, "a1")));
    test::runTask(dao().putDisabledLink(4, 1));
    // One series of keys runs over the lists. The global links go first, a5 before a0, so rule 2
    // gets a0 and rule 1 gets a1. Profile 4 follows with its added link as a2 and the keyless
    // disabled one as a3.
    test::runTask(dao().resetOrders());
    EXPECT_EQ(links(), (std::vector<QString>{"1=a1", "2=a0", "4_3_added=a2", "4_1_disabled=a3"}));
}

TEST_F(RulesDaoTest, UnreadableRowsFailTheReadAndWatchesFollowEveryListWrite) {
    std::vector<std::size_t> seen;
    auto sub = dao().queryProfileAddedRules(1).watch([&](const std::vector<Rule>& r) { seen.push_back(r.size()); });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    test::runTask(dao().putProfileAddedRule(1, rule(1, "a0")));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2 && seen[1] == 1; }));
    test::runTask(dao().orderProfileAddedRule(1, "a1", 1));  // a link-only write wakes it too
    // The list is still one rule long, so a delivery does not depend on a change in size.
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 3; }));

    exec("UPDATE profile_rule_mapping SET scene = 'Added'");
    auto badScene = dao().query(std::nullopt).get();
    EXPECT_NO_THROW(test::runTask(std::move(badScene)));  // not reached by the global list
    auto links = dao().allLinks().get();
    EXPECT_THROW(test::runTask(std::move(links)), FormatError);
    // The hyphenated spelling belongs to the rule text, and the column does not accept it.
    exec("UPDATE rules SET rule_action = 'DOMAIN-SUFFIX'");
    auto badAction = dao().allRules().get();
    EXPECT_THROW(test::runTask(std::move(badAction)), FormatError);
}

TEST(RuleRows, TextFormsAndConversions) {
    const RawRule raw{7, RuleAction::RULE_SET, std::nullopt, "REJECT", "ads", std::nullopt, true, false};
    EXPECT_EQ(raw.toString(), "RawRule(id: 7, ruleAction: RuleAction.RULE_SET, content: null, ruleTarget: REJECT, "
                              "ruleProvider: ads, subRule: null, noResolve: true, src: false)");
    // With no content, the provider ads stands in its place. noResolve adds the last part, src is
    // false and adds nothing, and the key a0 is not in the text.
    EXPECT_EQ(raw.toRule("a0").rawValue(), "RULE-SET,ads,REJECT,no-resolve");
    EXPECT_EQ(ProfileRuleLinksCompanion::insert("42", 42).toString(),
              "ProfileRuleLinksCompanion(id: Value(42), profileId: Value.absent(), ruleId: Value(42), "
              "scene: Value.absent(), order: Value.absent(), rowid: Value.absent())");
    // The key passed as second argument wins over the a0 in the link.
    const auto link = toCompanion(ProfileRuleLink{7, 42, RuleScene::custom, "a0"}, QStringLiteral("b0"));
    EXPECT_EQ(link.id.value(), "7_42_custom");
    EXPECT_EQ(link.order.value(), "b0");
}
