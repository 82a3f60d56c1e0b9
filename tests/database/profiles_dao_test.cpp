/*
 * Checks how profiles and scripts pass between C++ values and SQLite rows. A test writes through
 * toCompanion and database().put, or gathers writes in a Batch that is handed to commit. It then
 * looks from two sides: raw SQL shows the stored column text, while the DAO's own queries show
 * what is read back and in which order.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace std::chrono_literals;
using vantrel::test::DatabaseTest;

namespace {

// The id also makes the url and the label, so profile(7) is labelled P7. The order stays empty
// unless it is given.
Profile profile(qint64 id, std::optional<int> order = std::nullopt) {
    Profile p = Profile::normal(QStringLiteral("https://sub.test/%1").arg(id), QStringLiteral("P%1").arg(id));
    p.id = id;
    p.order = order;
    return p;
}

std::vector<qint64> idsOf(const std::vector<Profile>& profiles) {
    std::vector<qint64> out;
    for (const auto& p : profiles) out.push_back(p.id);
    return out;
}

class ProfilesDaoTest : public DatabaseTest {
protected:
    ProfilesDao& dao() { return database().profilesDao(); }
    // Putting an id that is already stored overwrites its row; later steps use this to clear
    // columns and to repair broken ones.
    void put(const Profile& p) { test::runTask(database().put(toCompanion(p))); }
    std::vector<Profile> stored() { return get(dao().query()); }
};

}  // namespace

TEST_F(ProfilesDaoTest, AProfileIsStoredInItsColumnFormsAndReadBack) {
    Profile full = profile(7, 3);
    full.currentGroupName = "Proxy";
    full.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'900);  // .900 is dropped
    full.autoUpdateDuration = 1500ms;
    full.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    full.autoUpdate = false;
    full.selectedMap = {{"Proxy", "日本 01"}, {"Auto", "a\"b"}};
    full.unfoldSet = {"Proxy", "Auto"};
    full.overwriteType = OverwriteType::script;
    full.scriptId = 99;
    put(full);

    const auto row = rows("SELECT * FROM profiles").at(0);
    EXPECT_EQ(row.integer("last_update_date"), 1'700'000'000);
    EXPECT_EQ(row.integer("auto_update_duration_millis"), 1500);
    EXPECT_EQ(row.text("subscription_info"), R"({"upload":1,"download":2,"total":3,"expire":4})");
    EXPECT_EQ(row.text("selected_map"), R"({"Proxy":"日本 01","Auto":"a\"b"})");
    EXPECT_EQ(row.text("unfold_set"), R"(["Proxy","Auto"])");
    EXPECT_EQ(row.text("overwrite_type"), "script");
    EXPECT_EQ(row.integer("auto_update"), 0);

    Profile expected = full;
    expected.lastUpdateDate = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const auto read = stored();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], expected);
    // QDateTime compares instants, so equality alone would also accept UTC; the local time spec
    // needs its own check.
    EXPECT_EQ(read[0].lastUpdateDate->timeSpec(), Qt::LocalTime);
    // Sorted keys would come back as Auto, Proxy, so this list tells insertion order from sorting.
    EXPECT_EQ(read[0].selectedMap.keys(), (std::vector<QString>{"Proxy", "Auto"}));  // key order kept

    // A new profile: empty map and set are "{}" and "[]", never NULL; a day is 86,400,000 ms;
    // four zeros of quota are an object, no quota at all is NULL.
    Profile fresh = profile(8);
    fresh.autoUpdateDuration = std::chrono::microseconds(999);  // below a millisecond
    fresh.subscriptionInfo = SubscriptionInfo{};
    put(fresh);
    put(profile(9));
    EXPECT_EQ(text("SELECT selected_map FROM profiles WHERE id = 8"), "{}");
    EXPECT_EQ(text("SELECT unfold_set FROM profiles WHERE id = 8"), "[]");
    EXPECT_EQ(integer("SELECT auto_update_duration_millis FROM profiles WHERE id = 8"), 0);
    EXPECT_EQ(integer("SELECT auto_update_duration_millis FROM profiles WHERE id = 9"), 86'400'000);
    EXPECT_EQ(text("SELECT subscription_info FROM profiles WHERE id = 8"), R"({"upload":0,"download":0,"total":0,"expire":0})");
    EXPECT_TRUE(rows("SELECT subscription_info FROM profiles WHERE id = 9").at(0).isNull(0));

    // Writing the profile again with its optional fields cleared clears the columns.
    put(profile(7));
    // The optionals set for id 7 must reach the table as NULL; a write that skipped empty fields
    // would leave Proxy, 99 and the quota in place. Order is an SQL keyword, hence the quotes.
    const auto cleared = rows("SELECT current_group_name, last_update_date, script_id, subscription_info, \"order\" "
                              "FROM profiles WHERE id = 7")
                             .at(0);
    for (int i = 0; i < cleared.size(); ++i) EXPECT_TRUE(cleared.isNull(i)) << cleared.names()[i].toStdString();
}

TEST_F(ProfilesDaoTest, UnreadableRowsFailTheWholeRead) {
    put(profile(1));
    // Each value is an SQL literal with its own quotes, because it is pasted into the UPDATE. The
    // cases are an enum text in the wrong case, an array for an object, a number for a name, and
    // text that is no JSON.
    const std::vector<std::pair<const char*, const char*>> broken{
        {"overwrite_type", "'Standard'"},
        {"selected_map", "'[\"a\"]'"},
        {"selected_map", "'{\"a\": 1}'"},
        {"unfold_set", "'not json'"},
        {"subscription_info", "'[]'"},
    };
    for (const auto& [column, value] : broken) {
        exec(QStringLiteral("UPDATE profiles SET %1 = %2").arg(column, value));
        auto read = dao().query().get();
        EXPECT_THROW(test::runTask(std::move(read)), FormatError) << column << " = " << value;
        // Repairs the row, so that the next round starts with one broken column and no leftovers.
        put(profile(1));
    }
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ProfilesDaoTest, QueryOrdersByPositionThenIdWithUnpositionedLast) {
    // Rows go in by falling id, so insertion order cannot pass for the result. Position 0 gives 3,
    // the tie at position 1 is settled by id as 2 then 4, and 1 and 5 have no position. SQLite
    // sorts NULL first when ascending, so listing them last has to be asked for.
    for (const auto& p : {profile(5, std::nullopt), profile(4, 1), profile(3, 0), profile(2, 1), profile(1, std::nullopt)})
        put(p);
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{3, 2, 4, 1, 5}));
}

TEST_F(ProfilesDaoTest, ReorderingRewritesPositionsOnlyAndNeverDeletes) {
    put(profile(1, 0));
    put(profile(2, 1));
    put(profile(3, 2));
    Profile stale = profile(2, 1);
    stale.label = "edited elsewhere";  // positions are all a reorder writes
    // Positions come from the place in the list, not from the order fields: 3 carries 5 yet comes
    // first. Profile 1 is not listed and moves behind the two that are, from 0 to 2.
    test::runTask(dao().setAll({profile(3, 5), stale}));
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{3, 2, 1}));  // the unlisted one follows
    EXPECT_EQ(integer("SELECT \"order\" FROM profiles WHERE id = 1"), 2);
    EXPECT_EQ(text("SELECT label FROM profiles WHERE id = 2"), "P2");

    // An empty list changes nothing here, whereas setAllWithBatch clears the table when given one.
    test::runTask(dao().setAll({}));
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{3, 2, 1}));
}

TEST_F(ProfilesDaoTest, BatchWritesReplaceOrKeepTheStoredProfiles) {
    put(profile(1));
    put(profile(2));
    Batch replace;
    // Profile 1 is missing from the list and is deleted. The others are numbered by place, so 4
    // gets position 2 although it came without one.
    dao().setAllWithBatch(replace, {profile(3, 5), profile(2, 2), profile(4, std::nullopt)});
    test::runTask(database().commit(std::move(replace)));
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{3, 2, 4}));
    EXPECT_EQ(integer("SELECT \"order\" FROM profiles WHERE id = 4"), 2);

    Batch keep;
    // This form neither deletes nor renumbers. Profiles 3, 2, 4 were at 0, 1, 2; writing 9 with 7
    // and 3 with none gives 2, 4, 9, 3.
    dao().putAllWithBatch(keep, {toCompanion(profile(9, 7)), toCompanion(profile(3, std::nullopt))});
    test::runTask(database().commit(std::move(keep)));
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{2, 4, 9, 3}));

    Batch empty;
    dao().setAllWithBatch(empty, {});
    test::runTask(database().commit(std::move(empty)));
    EXPECT_TRUE(stored().empty());
}

TEST_F(ProfilesDaoTest, RemovingAProfileTakesItsLinksAndGroupsAlong) {
    put(profile(1));
    put(profile(2));
    exec("INSERT INTO rules (id, rule_action) VALUES (10, 'DOMAIN'), (11, 'DOMAIN')");
    // A link's id is the bare rule id when it is global, otherwise profile, rule and scene joined
    // by underscores. Rules 10 and 11 are linked outside profile 1 too, so links must be removed
    // by profile, not by rule.
    exec("INSERT INTO profile_rule_mapping VALUES ('10', NULL, 10, NULL, 'a0'), ('1_11_added', 1, 11, 'added', 'a0'), "
         "('1_10_disabled', 1, 10, 'disabled', NULL), ('2_11_custom', 2, 11, 'custom', 'a0')");
    exec("INSERT INTO proxy_groups (id, profile_id, name, type) VALUES (20, 1, 'G', 'select'), (21, 2, 'G', 'select')");

    // The result counts profiles, not what goes with them: one profile, two links and one group
    // disappear, and 1 is returned.
    EXPECT_EQ(test::runTask(dao().remove(1)), 1);
    EXPECT_EQ(idsOf(stored()), (std::vector<qint64>{2}));
    std::vector<QString> links;
    for (const auto& row : rows("SELECT id FROM profile_rule_mapping ORDER BY id")) links.push_back(row.text(0));
    EXPECT_EQ(links, (std::vector<QString>{"10", "2_11_custom"}));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM proxy_groups WHERE profile_id = 1"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM proxy_groups"), 1);
    EXPECT_EQ(test::runTask(dao().remove(1)), 0);
}

TEST_F(ProfilesDaoTest, FileNamesAndTheWatchFollowWrites) {
    EXPECT_TRUE(get(dao().fileNames()).empty());
    std::vector<std::vector<qint64>> seen;
    auto sub = dao().query().watch([&](const std::vector<Profile>& list) { seen.push_back(idsOf(list)); });
    // The first delivery is the current, empty list. Waiting for it before writing keeps it apart
    // from the delivery that the write causes.
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    put(profile(1234));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], (std::vector<qint64>{1234}));
    EXPECT_EQ(get(dao().fileNames()), (std::vector<QString>{"1234.yaml"}));
}

TEST_F(ProfilesDaoTest, TextFormsNameEveryField) {
    // Value.absent() marks a column the companion leaves unset, while Value(null) holds a NULL;
    // the invalid QDateTime becomes the second.
    EXPECT_EQ(ScriptsCompanion::insert("s", QDateTime()).toString(),
              "ScriptsCompanion(id: Value.absent(), label: Value(s), lastUpdateTime: Value(null))");
    ProfilesCompanion c = toCompanion(profile(1));
    EXPECT_TRUE(c.toString().startsWith("ProfilesCompanion(id: Value(1), label: Value(P1), currentGroupName: Value(null), "));
    EXPECT_TRUE(c.toString().endsWith("selectedMap: Value({}), unfoldSet: Value({}), order: Value(null))"));
    RawProfile raw;
    raw.id = 1;
    EXPECT_TRUE(raw.toString().startsWith("RawProfile(id: 1, label: , currentGroupName: null, url: , "));
    EXPECT_TRUE(QString::fromStdString(raw.toJson().dump()).startsWith(R"({"id":1,"label":"","currentGroupName":null,"url":"")"));
}

TEST_F(DatabaseTest, ScriptsAreListedFoundAndReplaced) {
    ScriptsDao& scripts = database().scriptsDao();
    const Script a{2, "a", QDateTime::fromSecsSinceEpoch(100)};
    const Script b{1, "b", QDateTime::fromSecsSinceEpoch(200)};
    test::runTask(database().put(toCompanion(a)));
    test::runTask(database().put(toCompanion(b)));
    EXPECT_EQ(get(scripts.query()), (std::vector<Script>{b, a}));
    EXPECT_EQ(get(scripts.get(2)), a);
    EXPECT_EQ(get(scripts.get(3)), std::nullopt);
    EXPECT_EQ(get(scripts.fileNames()), (std::vector<QString>{"1.js", "2.js"}));

    Batch batch;
    // 300,500 ms are stored as 300 seconds. The batch holds script 2 alone, so script 1 is
    // deleted.
    const Script renamed{2, "renamed", QDateTime::fromMSecsSinceEpoch(300'500)};
    scripts.setAllWithBatch(batch, {renamed});
    test::runTask(database().commit(std::move(batch)));
    const auto after = get(scripts.query());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].label, "renamed");
    EXPECT_EQ(after[0].lastUpdateTime, QDateTime::fromSecsSinceEpoch(300));
}
