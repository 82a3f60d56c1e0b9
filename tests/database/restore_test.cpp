/*
 * Checks how a backup's profiles, scripts, rules, links and groups are written into a database
 * that already holds data. RestoreTest stores a local set, applies a fixed backup with or without
 * override, and compares the tables afterwards. Without override, profiles missing from the backup
 * survive with what they use; with it, local data gives way to the backup. The last test builds an
 * older database file by hand, lets Database upgrade and read it, and feeds the result to restore.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::DatabaseTest;

namespace {

Profile restoreProfile(qint64 id, QString label = QString(), std::optional<qint64> scriptId = std::nullopt) {
    Profile p = Profile::normal(QString(), label.isEmpty() ? QStringLiteral("P%1").arg(id) : label);
    p.id = id;
    p.scriptId = scriptId;
    // The script id and the overwrite type are set together, so the profile both names a script
    // and is set to use one.
    if (scriptId) p.overwriteType = OverwriteType::script;
    return p;
}

Script script(qint64 id) { return Script{id, QStringLiteral("S%1").arg(id), QDateTime::fromSecsSinceEpoch(id)}; }

Rule restoreRule(qint64 id) { return Rule::parse(QStringLiteral("DOMAIN,r%1.test,DIRECT").arg(id), id); }

ProxyGroup group(qint64 id, std::optional<qint64> profileId, QString name) {
    ProxyGroup g;
    g.id = id;
    g.profileId = profileId;
    g.name = std::move(name);
    return g;
}

ProfileRuleLink link(std::optional<qint64> profileId, qint64 ruleId, std::optional<RuleScene> scene = std::nullopt) {
    // No key is given, because restoring numbers links by their place in the list.
    return ProfileRuleLink{profileId, ruleId, scene, std::nullopt};
}

class RestoreTest : public DatabaseTest {
protected:
    std::vector<QString> column(const QString& sql) {
        std::vector<QString> out;
        for (const auto& row : rows(sql)) out.push_back(row.text(0));
        return out;
    }

    // Profile 2 is stored only here: it uses script 2, has an added, a custom
    // and a disabled link and a group. Profile 1 is in every backup below.
    void storeLocalData() {
        // The four DAOs share one commit. Script 9 and rule 6 are used by no profile, rule 30
        // belongs to profile 1, and rule 5 is both global and disabled by profile 2, so a
        // compatible restore has a different reason to keep or drop each.
        Batch batch;
        database().profilesDao().putAllWithBatch(batch, {toCompanion(restoreProfile(1, "local")), toCompanion(restoreProfile(2, "", 2))});
        database().scriptsDao().setAllWithBatch(batch, {script(2), script(9)});
        database().rulesDao().restoreWithBatch(batch, {restoreRule(5), restoreRule(6), restoreRule(20), restoreRule(21), restoreRule(30)},
                                               {link(std::nullopt, 5), link(std::nullopt, 6), link(2, 20, RuleScene::added),
                                                link(2, 21, RuleScene::custom), link(2, 5, RuleScene::disabled),
                                                link(1, 30, RuleScene::added)});
        database().proxyGroupsDao().setAllWithBatch(batch, std::nullopt, {group(40, 2, "G2"), group(41, 1, "G1 local")});
        test::runTask(database().commit(std::move(batch)));
    }

    void restoreBackup(bool isOverride) {
        // Profile 3 stands before 1, so numbering by place differs from ordering by id. The link
        // and the group of profile 99 must be dropped in both modes.
        const std::vector<Profile> profiles{restoreProfile(3), restoreProfile(1, "from backup")};
        const std::vector<Script> scripts{script(1)};
        const std::vector<Rule> rules{restoreRule(7), restoreRule(10)};
        const std::vector<ProfileRuleLink> links{link(std::nullopt, 7), link(1, 10, RuleScene::added),
                                                 link(99, 7, RuleScene::added)};  // profile 99 exists nowhere
        const std::vector<ProxyGroup> groups{group(50, 1, "G1"), group(51, 3, "G3"), group(52, 99, "orphan")};
        test::runTask(database().restore(profiles, scripts, rules, links, groups, isOverride));
    }
};

}  // namespace

TEST_F(RestoreTest, NothingButGroupsWritesNothing) {
    storeLocalData();
    // With no profiles, scripts, rules or links the restore leaves the tables alone, so the group
    // it was given does not replace G1 local.
    test::runTask(database().restore({}, {}, {}, {}, {group(50, 1, "G1")}));
    EXPECT_EQ(column("SELECT name FROM proxy_groups ORDER BY id"), (std::vector<QString>{"G2", "G1 local"}));
}

TEST_F(RestoreTest, CompatibleKeepsTheProfilesTheBackupLacksWithEverythingOfTheirs) {
    storeLocalData();
    restoreBackup(false);
    EXPECT_EQ(column("SELECT label FROM profiles ORDER BY id"), (std::vector<QString>{"from backup", "P2", "P3"}));
    EXPECT_EQ(column("SELECT id FROM scripts ORDER BY id"), (std::vector<QString>{"1", "2"}));  // 9 belonged to nobody
    // Rule 5 stays only as what profile 2 disables; the local global list itself is replaced.
    EXPECT_EQ(column("SELECT id FROM rules ORDER BY id"), (std::vector<QString>{"5", "7", "10", "20", "21"}));
    // Link ids are text and sort as such, which puts 2_5_disabled after 2_21_custom and 7 last.
    EXPECT_EQ(column("SELECT id FROM profile_rule_mapping ORDER BY id"),
              (std::vector<QString>{"1_10_added", "2_20_added", "2_21_custom", "2_5_disabled", "7"}));
    EXPECT_EQ(column("SELECT name FROM proxy_groups ORDER BY id"), (std::vector<QString>{"G2", "G1", "G3"}));

    EXPECT_EQ(get(database().rulesDao().queryAddedRules(2)).size(), 2u);  // global 7 and added 20
    EXPECT_EQ(get(database().rulesDao().queryProfileCustomRules(2)).at(0).id, 21);
}

TEST_F(RestoreTest, OverrideReplacesEverythingAndNumbersTheProfiles) {
    storeLocalData();
    restoreBackup(true);
    const auto profiles = get(database().profilesDao().query());
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].id, 3);
    // Place in the backup decides the position: 3 came first and gets 0.
    EXPECT_EQ(profiles[0].order, 0);
    EXPECT_EQ(profiles[1].id, 1);
    EXPECT_EQ(profiles[1].order, 1);
    EXPECT_EQ(column("SELECT id FROM scripts"), (std::vector<QString>{"1"}));
    EXPECT_EQ(column("SELECT id FROM rules ORDER BY id"), (std::vector<QString>{"7", "10"}));
    // Id and key are joined so that one comparison checks both.
    EXPECT_EQ(column("SELECT id || '=' || \"order\" FROM profile_rule_mapping ORDER BY \"order\""),
              (std::vector<QString>{"7=a0", "1_10_added=a1"}));
    // The keys run on across profiles: G1 of profile 1 gets a0 and G3 of profile 3 gets a1, not a
    // second a0.
    EXPECT_EQ(column("SELECT name || '=' || \"order\" FROM proxy_groups ORDER BY id"),
              (std::vector<QString>{"G1=a0", "G3=a1"}));
}

TEST_F(RestoreTest, CustomDataFromTheConfigurationBecomesTheProfilesOverwrite) {
    storeLocalData();
    // The group has no profile id and takes the 2 of the call. Old groups and custom rules of
    // profile 2 are replaced, and the new rules keep the order given.
    test::runTask(database().setProfileCustomData(2, {group(60, std::nullopt, "New")}, {restoreRule(61), restoreRule(62)}));
    const auto groups = get(database().proxyGroupsDao().query(2));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "New");
    EXPECT_EQ(groups[0].profileId, 2);
    std::vector<qint64> custom;
    for (const auto& r : get(database().rulesDao().queryProfileCustomRules(2))) custom.push_back(r.id);
    EXPECT_EQ(custom, (std::vector<qint64>{61, 62}));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM rules WHERE id = 21"), 0);  // the old custom rule lost its last link
    EXPECT_EQ(get(database().proxyGroupsDao().count(1)), 1);
}

TEST_F(RestoreTest, ABackupsFileIsUpgradedReadAndClosedBeforeItsDataIsRestored) {
    const QString backup = test::freshDatabaseFile("backup");
    {
        // The raw connection lives in its own block, so it is destroyed before Database opens the
        // same file.
        Connection c;
        c.open(backup);
        c.exec(createTableStatement(tableDef("profiles")));
        c.exec(createTableStatement(tableDef("scripts")));
        // The older rules table keeps a whole rule in one text column. The upgrade splits it, so
        // GEOIP,CN,DIRECT is read back with the action GEOIP.
        c.exec("CREATE TABLE rules (id INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY (id))");
        c.exec(createTableStatement(tableDef("profile_rule_mapping")));
        c.exec("INSERT INTO profiles (id, label, url, overwrite_type, auto_update_duration_millis, auto_update, "
               "selected_map, unfold_set, \"order\") VALUES (2, 'b', '', 'standard', 0, 1, '{}', '[]', 1), "
               "(1, 'a', '', 'standard', 0, 1, '{}', '[]', 0)");
        c.exec("INSERT INTO scripts VALUES (4, 's', 0)");
        c.exec("INSERT INTO rules VALUES (5, 'GEOIP,CN,DIRECT')");
        c.exec("INSERT INTO profile_rule_mapping VALUES ('5', NULL, 5, NULL, NULL), ('1_5_disabled', 1, 5, 'disabled', NULL)");
        // SQLite gives a new file version 0, so the older schema's number has to be set by hand.
        c.exec("PRAGMA user_version = 1");
    }
    // Declared outside the block below because the values must outlive the backup's Database.
    std::vector<Profile> profiles;
    std::vector<Script> scripts;
    std::vector<Rule> rules;
    std::vector<ProfileRuleLink> links;
    std::vector<ProxyGroup> groups;
    {
        Database fromBackup(backup);
        profiles = get(fromBackup.profilesDao().query());
        scripts = get(fromBackup.scriptsDao().query());
        rules = get(fromBackup.rulesDao().allRules());
        links = get(fromBackup.rulesDao().allLinks());
        groups = get(fromBackup.proxyGroupsDao().all());
        fromBackup.close();
    }
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].label, "a");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].ruleAction, RuleAction::GEOIP);
    EXPECT_EQ(rules[0].order, std::nullopt);
    EXPECT_EQ(links.size(), 2u);
    // The file was made without a proxy_groups table, yet reading its groups works after the
    // upgrade and yields none.
    EXPECT_TRUE(groups.empty());

    test::runTask(database().restore(profiles, scripts, rules, links, groups));
    EXPECT_EQ(get(database().rulesDao().queryProfileDisabledRules(1)).at(0).id, 5);
    EXPECT_EQ(get(database().rulesDao().query()).at(0).rawValue(), "GEOIP,CN,DIRECT");
    Connection c;
    // A raw connection shows that the upgrade changed the backup file itself, from version 1 to 2.
    c.open(backup);
    EXPECT_EQ(c.userVersion(), 2);
}
