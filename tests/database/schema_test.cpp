/*
 * Pins the database's layout and the icon history to exact expected results. Statement texts are
 * compared as whole strings without opening a file; the remaining tests hand createSchema to a
 * DatabaseWorker as its opener and then look at the file through queued read and write jobs. Each
 * of those tests starts from a path whose old file has been removed, because createSchema, row
 * counts and creation order are judged as for an empty database. The icon test is one running
 * story: every step builds on the rows and times left by the step before, so its steps cannot be
 * reordered.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "database/database_worker.h"
#include "database/icon_records_dao.h"
#include "database/schema.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::db;

namespace {
QString freshPath(const char* name) {
    const QString path = test::tempRoot() + "/" + name + ".sqlite";
    QFile::remove(path);  // a repeated run starts over
    return path;
}
}  // namespace

TEST(Schema, TableStatementsAreExact) {
    EXPECT_EQ(createTableStatement(tableDef("scripts")),
              "CREATE TABLE IF NOT EXISTS \"scripts\" (\"id\" INTEGER NOT NULL, \"label\" TEXT NOT NULL, "
              "\"last_update_time\" INTEGER NOT NULL, PRIMARY KEY (\"id\"));");
    EXPECT_EQ(createTableStatement(tableDef("rules")),
              "CREATE TABLE IF NOT EXISTS \"rules\" (\"id\" INTEGER NOT NULL, \"rule_action\" TEXT NOT NULL, "
              "\"content\" TEXT NULL, \"rule_target\" TEXT NULL, \"rule_provider\" TEXT NULL, \"sub_rule\" TEXT NULL, "
              "\"no_resolve\" INTEGER NOT NULL DEFAULT 0 CHECK (\"no_resolve\" IN (0, 1)), "
              "\"src\" INTEGER NOT NULL DEFAULT 0 CHECK (\"src\" IN (0, 1)), PRIMARY KEY (\"id\"));");
    EXPECT_EQ(createTableStatement(tableDef("profile_rule_mapping")),
              "CREATE TABLE IF NOT EXISTS \"profile_rule_mapping\" (\"id\" TEXT NOT NULL, "
              "\"profile_id\" INTEGER NULL REFERENCES profiles (id) ON DELETE CASCADE, "
              "\"rule_id\" INTEGER NOT NULL REFERENCES rules (id) ON DELETE CASCADE, \"scene\" TEXT NULL, "
              "\"order\" TEXT NULL, PRIMARY KEY (\"id\"));");
    // For the two widest tables just the number of columns is pinned; adding or removing one must
    // be matched here.
    EXPECT_EQ(tableDef("proxy_groups").columns.size(), 22u);
    EXPECT_EQ(tableDef("profiles").columns.size(), 13u);
}

TEST(Schema, CreatesSixTablesThenFourIndicesWithTheirChecks) {
    DatabaseWorker db(freshPath("schema"), [](Connection& c) { c.transaction([&] { createSchema(c); }); });
    auto names = [](Connection& c) {
        std::vector<QString> out;
        // Rows of sqlite_master come back by rowid, which on a fresh file is creation order. The
        // name filter hides indices SQLite makes by itself, such as the one behind
        // profile_rule_mapping's TEXT primary key.
        for (const auto& row : c.query("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"))
            out.push_back(row.text("type") + ":" + row.text("name"));
        return out;
    };
    EXPECT_EQ(test::runTask(db.read(names)),
              (std::vector<QString>{"table:profiles", "table:scripts", "table:rules", "table:profile_rule_mapping",
                                    "table:proxy_groups", "table:icon_records", "index:idx_rule_target",
                                    "index:idx_profile_scene_order", "index:idx_profile_name_order",
                                    "index:last_accessed_url"}));
    auto defaults = [](Connection& c) {
        // Both flag columns are left out, so the zeros read back can only come from their DEFAULT
        // 0 clauses.
        c.execute("INSERT INTO rules (id, rule_action) VALUES (1, 'DOMAIN')");
        return c.query("SELECT no_resolve, src FROM rules WHERE id = 1").front();
    };
    const Row row = test::runTask(db.write({"rules"}, defaults));
    EXPECT_EQ(row.integer("no_resolve"), 0);
    EXPECT_EQ(row.integer("src"), 0);
    // 2 lies outside the CHECK (src IN (0, 1)) of the rules table, so SQLite itself refuses the
    // row and the write ends in SqlError.
    auto badFlag = [](Connection& c) { c.execute("INSERT INTO rules (id, rule_action, src) VALUES (2, 'DOMAIN', 2)"); };
    EXPECT_THROW(test::runTask(db.write({"rules"}, badFlag)), SqlError);
}

TEST(IconHistory, RecordsTrimsAndSearches) {
    DatabaseWorker db(freshPath("icons"), [](Connection& c) { createSchema(c); });
    IconRecordsDao icons(db);
    // Fills the history to its limit of 1000 rows. Row i gets time i + 1, so 0.png with time 1 is
    // the oldest and 999.png with time 1000 the newest before any put.
    auto seed = [](Connection& c) {
        for (int i = 0; i < 1000; ++i)
            c.execute("INSERT INTO icon_records VALUES (?, ?)", {QStringLiteral("https://i.test/%1.png").arg(i), qint64(i + 1)});
    };
    test::runTask(db.write({"icon_records"}, seed));

    test::runTask(icons.put("https://i.test/500.png"));  // known: only its time moves
    auto count = [](Connection& c) { return std::get<qint64>(*c.scalar("SELECT COUNT(*) FROM icon_records")); };
    EXPECT_EQ(test::runTask(db.read(count)), 1000);

    // This would be row 1001. The count stays at 1000 because put also trims, and the row with the
    // smallest time, 0.png, is the one that goes.
    test::runTask(icons.put("https://new.test/a.svg"));
    EXPECT_EQ(test::runTask(db.read(count)), 1000);
    auto oldest = [](Connection& c) { return c.query("SELECT url FROM icon_records WHERE url = 'https://i.test/0.png'").size(); };
    EXPECT_EQ(test::runTask(db.read(oldest)), 0u);  // the one used longest ago went

    const auto found = test::runTask(icons.query("new.test"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "https://new.test/a.svg");
    const auto all = test::runTask(icons.query(""));
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all[0].url, "https://new.test/a.svg");  // most recent first
    EXPECT_EQ(all[1].url, "https://i.test/500.png");

    // The time is taken before putIfAbsent and compared after it: a URL already stored keeps its
    // old time, whereas put would have moved it.
    const qint64 before = all[1].lastAccessed;
    test::runTask(icons.putIfAbsent("https://i.test/500.png"));
    EXPECT_EQ(test::runTask(icons.query("i.test/500.png"))[0].lastAccessed, before);
    // None of the stored URLs contains an underscore, yet all 1000 match: the search text acts as
    // a LIKE pattern, where _ stands for any one character.
    EXPECT_EQ(test::runTask(icons.query("_")).size(), 1000u);
    EXPECT_EQ((IconRecord{"u", 5}).toString(), "IconRecord(url: u, lastAccessed: 5)");
    // The companion gives rowid as absent rather than null, so a column that was not set can be
    // told from one set to nothing.
    EXPECT_EQ(IconRecordsCompanion::insert("u", 5).toString(),
              "IconRecordsCompanion(url: Value(u), lastAccessed: Value(5), rowid: Value.absent())");
}
