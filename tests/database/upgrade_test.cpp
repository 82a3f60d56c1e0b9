/*
 * Checks how a version 1 file is brought to version 2 when Database opens it. Each test writes an
 * old file through a plain Connection, lets that connection go, calls open() and then compares the
 * tables, links and user_version it finds. Between them the tests cover a full conversion, a file
 * that lacks the rules table, and an upgrade that fails part of the way. Rule lines are split into
 * columns and links get new keys and order values, so the expected results depend closely on the
 * rows inserted at the start.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "common/log.h"
#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::DatabaseTest;

namespace {

// A file as the first schema left it: profiles and scripts as today, rules
// holding whole rule lines in "value", and the links table.
void makeVersionOneFile(const QString& path, const QString& rulesSql, const QString& linksSql) {
    Connection c;
    c.open(path);
    c.exec(createTableStatement(tableDef("profiles")));
    c.exec(createTableStatement(tableDef("scripts")));
    // Spelled out by hand because tableDef("rules") describes the present columns, while the old
    // table kept a whole line in one value column.
    c.exec("CREATE TABLE IF NOT EXISTS \"rules\" (\"id\" INTEGER NOT NULL, \"value\" TEXT NOT NULL, PRIMARY KEY (\"id\"))");
    c.exec(createTableStatement(tableDef("profile_rule_mapping")));
    c.exec("INSERT INTO profiles (id, label, url, overwrite_type, auto_update_duration_millis, auto_update, selected_map, "
           "unfold_set) VALUES (1, 'p', '', 'standard', 0, 1, '{}', '[]')");
    // An empty text means that the test wants no rows in that table.
    if (!rulesSql.isEmpty()) c.exec(rulesSql);
    if (!linksSql.isEmpty()) c.exec(linksSql);
    c.exec("PRAGMA user_version = 1");
}

// Fixture for tests that need to prepare the file before the database sees it. SetUp replaces the
// base version and only deletes the file, so m_db is filled when the test calls open(), after its
// old content has been written.
class UpgradeTest : public DatabaseTest {
protected:
    void SetUp() override { QFile::remove(path()); }  // each test makes its file first

    void open() { m_db = std::make_unique<Database>(path()); }

    QStringList columns(const QString& table) {
        QStringList out;
        for (const auto& row : rows("PRAGMA table_info(" + table + ")")) out << row.text("name");
        return out;
    }
    bool hasIndex(const QString& name) {
        return integer("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {name}) == 1;
    }
};

}  // namespace

TEST_F(UpgradeTest, VersionOneRulesAndLinksAreConvertedAndUnreadableLinesDropped) {
    // Rules 5, 6 and 9 can be read. Rule 7 has an unknown action and rule 8 is a MATCH without a
    // target, so both must go. The links cover global ones (no profile, no scene) and profile ones
    // whose key joins profile, rule and scene, as in 1_9_added.
    makeVersionOneFile(path(),
                       "INSERT INTO rules VALUES (5, 'DOMAIN-KEYWORD,ads,REJECT'), (6, 'IP-CIDR,10.0.0.0/8,DIRECT,no-resolve'),"
                       " (7, 'FOO,bar,baz'), (8, 'MATCH'), (9, 'RULE-SET,ads,REJECT,src')",
                       // Rule 6's global link is stored under an id that is not its key.
                       "INSERT INTO profile_rule_mapping VALUES ('5', NULL, 5, NULL, 'a1'), ('legacy-6', NULL, 6, NULL, 'a0'),"
                       " ('7', NULL, 7, NULL, 'a2'), ('1_9_added', 1, 9, 'added', NULL), ('1_6_disabled', 1, 6, 'disabled', NULL)");
    std::vector<QString> logged;
    std::mutex mutex;
    // The sink may be called from a thread other than the test's, so each access to logged while
    // it is attached takes the mutex.
    commonPrint().setAttachedSink([&](const Log& line) {
        std::lock_guard lock(mutex);
        logged.push_back(line.payload);
    });
    open();

    EXPECT_EQ(integer("PRAGMA user_version"), 2);
    const auto rule5 = rows("SELECT rule_action, content, rule_target, rule_provider, sub_rule, no_resolve, src "
                            "FROM rules WHERE id = 5");
    ASSERT_EQ(rule5.size(), 1u);
    // The column holds the enumeration's name with an underscore, not the hyphenated spelling of
    // the old line.
    EXPECT_EQ(rule5[0].text(0), "DOMAIN_KEYWORD");
    EXPECT_EQ(rule5[0].text(1), "ads");
    EXPECT_EQ(rule5[0].text(2), "REJECT");
    EXPECT_TRUE(rule5[0].isNull(3));
    EXPECT_TRUE(rule5[0].isNull(4));
    EXPECT_EQ(rule5[0].integer(5), 0);
    EXPECT_EQ(rule5[0].integer(6), 0);
    EXPECT_EQ(integer("SELECT no_resolve FROM rules WHERE id = 6"), 1);
    // For RULE-SET the second field names a provider, so ads lands in rule_provider, whereas for
    // DOMAIN-KEYWORD it went to content.
    EXPECT_EQ(text("SELECT rule_provider FROM rules WHERE id = 9"), "ads");
    EXPECT_EQ(integer("SELECT src FROM rules WHERE id = 9"), 1);

    // Unreadable lines are gone with their links rather than kept as rows every read would trip on.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules WHERE id IN (7, 8)"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM profile_rule_mapping WHERE rule_id = 7"), 0);
    // Two messages are due, one each for rules 7 and 8. They may arrive after the upgrade has
    // finished, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return logged.size() == 2;
    }));
    // With the sink detached, logged can be read below without the lock, and no later message
    // reaches these local variables.
    commonPrint().setAttachedSink(nullptr);
    EXPECT_TRUE(logged[0].contains("Dropped stored rule 7 \"FOO,bar,baz\"")) << logged[0].toStdString();

    EXPECT_EQ(columns("rules"), (QStringList{"id", "rule_action", "content", "rule_target", "rule_provider", "sub_rule",
                                             "no_resolve", "src"}));
    EXPECT_TRUE(hasIndex("idx_rule_target"));
    EXPECT_EQ(columns("proxy_groups").size(), 22);
    EXPECT_EQ(columns("icon_records"), (QStringList{"url", "last_accessed"}));
    // An upgraded file does not get these two indices, although createSchema makes them in a new
    // one.
    EXPECT_FALSE(hasIndex("idx_profile_name_order"));
    EXPECT_FALSE(hasIndex("last_accessed_url"));

    // Links re-keyed under their keys (the odd id moved, not copied), the greater old key first.
    std::vector<QString> ids;
    for (const auto& row : rows("SELECT id FROM profile_rule_mapping ORDER BY id")) ids.push_back(row.text(0));
    EXPECT_EQ(ids, (std::vector<QString>{"1_6_disabled", "1_9_added", "5", "6"}));
    // The old order keys were a1 for rule 5 and a0 for rule 6. The greater key comes first, so the
    // result is 5, then 6.
    const auto global = get(database().rulesDao().query());
    ASSERT_EQ(global.size(), 2u);
    EXPECT_EQ(global[0].id, 5);
    EXPECT_EQ(global[1].id, 6);
    // Both profile links started with a NULL order, so the upgrade has to give them one as well.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM profile_rule_mapping WHERE \"order\" IS NULL"), 0);

    // The upgraded layout serves every query: rule 6 is disabled for profile 1, rule 9 added.
    const auto applied = get(database().rulesDao().queryAddedRules(1));
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].id, 5);
    EXPECT_EQ(applied[1].id, 9);
    EXPECT_EQ(applied[1].ruleAction, RuleAction::RULE_SET);
}

TEST_F(UpgradeTest, AVersionOneFileWithoutRulesGetsTheCurrentRulesTable) {
    {
        // The inner block ends this connection before Database opens the same file.
        Connection c;
        c.open(path());
        c.exec(createTableStatement(tableDef("profiles")));
        c.exec(createTableStatement(tableDef("scripts")));
        c.exec(createTableStatement(tableDef("profile_rule_mapping")));
        c.exec("PRAGMA user_version = 1");
    }
    open();
    EXPECT_EQ(integer("PRAGMA user_version"), 2);
    // SQLite keeps the statement without IF NOT EXISTS and without the closing semicolon, so one
    // side gains the semicolon and the other loses the phrase before they are compared.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'rules'") + ";",
              createTableStatement(tableDef("rules")).replace("IF NOT EXISTS ", ""));
    // Unlike the converting path, a rules table created from nothing here comes without its index.
    EXPECT_FALSE(hasIndex("idx_rule_target"));
}

TEST_F(UpgradeTest, AFailedUpgradeLeavesTheFileAsItWas) {
    // A link whose scene names nothing cannot be re-keyed: the upgrade fails half-way.
    makeVersionOneFile(path(), "INSERT INTO rules VALUES (5, 'DOMAIN,a,DIRECT')",
                       "INSERT INTO profile_rule_mapping VALUES ('5', NULL, 5, NULL, 'a0'), ('x', 1, 5, 'bogus', NULL)");
    open();
    // open() itself does not throw; the upgrade's error comes out of the first task. The second
    // query touches a different table and fails with the same FormatError, so the failure belongs
    // to the database as a whole and not to one query.
    auto first = database().rulesDao().query().get();
    EXPECT_THROW(test::runTask(std::move(first)), FormatError);
    auto second = database().scriptsDao().query().get();
    EXPECT_THROW(test::runTask(std::move(second)), FormatError);
    database().close();

    // A fresh connection reads what is really on disk: version 1, no new tables, the old value
    // column and both links, which shows that every step was undone together.
    Connection c;
    c.open(path());
    EXPECT_EQ(c.userVersion(), 1);
    EXPECT_EQ(c.query("SELECT name FROM sqlite_master WHERE name IN ('proxy_groups', 'icon_records')").size(), 0u);
    EXPECT_EQ(c.query("SELECT value FROM rules").size(), 1u);
    EXPECT_EQ(c.query("SELECT id FROM profile_rule_mapping").size(), 2u);
}
