/*
 * Exercises the database layer from file to batch: schema creation, refusal of damaged files,
 * moving a file aside, generic writes, and the SQL built for upserts and filters. The fixture
 * opens a Database on a file named after the running test, and its helpers send SQL to the
 * database's worker and wait for the result. The file is opened by the first statement and not by
 * the constructor, so open errors surface in the first awaited task. Some tests use a bare
 * Connection instead, to prepare files or run SQL without the schema being set up.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "database_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::DatabaseTest;

namespace {

// Names starting with sqlite_ are left out because SQLite adds such entries itself, for instance
// automatic indexes. Sorting by rowid gives the order of creation, so the expected list fixes that
// order as well.
const QString kSchemaEntities = "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid";

std::vector<QString> entities(const std::vector<Row>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows) out.push_back(row.text("type") + ":" + row.text("name"));
    return out;
}

// A file that cannot be opened reads as empty, so two missing files would compare as equal.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file made by another program at some other user version.
void makeDatabaseFile(const QString& path, const QString& sql) {
    // A bare Connection sets up no tables and no version, so the file holds just what the given
    // SQL makes.
    Connection c;
    c.open(path);
    c.exec(sql);
    c.close();
}

}  // namespace

TEST_F(DatabaseTest, ANewFileGetsTheSchemaAtVersionTwoAndAReopeningChangesNothing) {
    const std::vector<QString> expected{"table:profiles",          "table:scripts",          "table:rules",
                                        "table:profile_rule_mapping", "table:proxy_groups",  "table:icon_records",
                                        "index:idx_rule_target",   "index:idx_profile_scene_order",
                                        "index:idx_profile_name_order", "index:last_accessed_url"};
    EXPECT_EQ(entities(rows(kSchemaEntities)), expected);
    EXPECT_EQ(integer("PRAGMA user_version"), 2);
    // Every statement is the exact DDL, so the file matches other installations'.
    for (const auto& table : tableDefs()) {
        // SQLite keeps the text of a CREATE TABLE without IF NOT EXISTS and without the final
        // semicolon, so both are taken off the generated statement before comparing.
        QString stored = text("SELECT sql FROM sqlite_master WHERE name = ?", {QString::fromLatin1(table.name)});
        QString made = createTableStatement(table);
        made.chop(1);  // the stored text has no ";"
        EXPECT_EQ(stored, made.replace("IF NOT EXISTS ", ""));
    }
    // The lookup is by the complete statement text; a single differing character would give 0
    // instead of 1.
    for (const auto& index : indexStatements())
        EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master WHERE sql = ?", {index}), 1) << index.toStdString();

    exec("INSERT INTO scripts VALUES (1, 's', 0)");
    // Closes the old database first. Assigning directly would build the new one while the old one
    // still had the same file open.
    m_db.reset();
    m_db = std::make_unique<Database>(path());
    EXPECT_EQ(entities(rows(kSchemaEntities)), expected);
    // The row tells a reopened file from one that was made anew.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM scripts"), 1);
}

TEST_F(DatabaseTest, ALaterUserVersionIsSetBackToTwoWithoutSchemaChanges) {
    const QString path = test::freshDatabaseFile("v3");
    makeDatabaseFile(path, "CREATE TABLE future (x); PRAGMA user_version = 3");
    m_db = std::make_unique<Database>(path);
    EXPECT_EQ(integer("PRAGMA user_version"), 2);
    // The one entry is the table "future": the version was reset, but none of the schema's own
    // tables was added.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM sqlite_master"), 1);
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseOrIsDamagedIsRefusedAndLeftAsItWas) {
    // A real database with a page overwritten in its middle.
    const QString damaged = test::freshDatabaseFile("damaged");
    {
        Connection c;
        c.open(damaged);
        c.exec("CREATE TABLE big (v TEXT); CREATE INDEX big_v ON big (v)");
        // One transaction for all 2000 rows; otherwise every insert would be committed to disk on
        // its own.
        c.transaction([&] {
            for (int i = 0; i < 2000; ++i) c.execute("INSERT INTO big VALUES (?)", {QString(200, QChar('a' + i % 26))});
        });
    }
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // With SQLite's usual 4096-byte pages this is the start of the ninth page, at byte 32768.
        // The rows hold about 400,000 bytes of text, and the index holds them again, so the spot
        // lies well inside the file. The header and first pages stay intact, so the damage shows
        // only when later pages are read.
        f.seek(8 * 4096);
        f.write(QByteArray(4096, '\x7f'));
    }
    const QString notADatabase = test::freshDatabaseFile("text");
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("profiles: []\n");
    }
    for (const QString& path : {damaged, notADatabase}) {
        const QByteArray before = fileBytes(path);
        Database db(path);
        auto first = db.profilesDao().query().get();
        EXPECT_THROW(test::runTask(std::move(first)), SqlError) << path.toStdString();
        // Asks through another DAO, which shows that the refusal holds for the whole database and
        // not for one query.
        auto second = db.scriptsDao().query().get();
        EXPECT_THROW(test::runTask(std::move(second)), SqlError);  // remembered, not retried
        // Closed before the comparison, so that anything written on closing would be noticed too.
        db.close();
        EXPECT_EQ(fileBytes(path), before) << path.toStdString();
    }
}

// The way out of a file that fails every start: it is renamed, never
// deleted, and the next statement starts an empty database in its place.
TEST_F(DatabaseTest, AFileMovedAsideIsKeptWithItsJournalAndAnEmptyOneTakesItsPlace) {
    exec("INSERT INTO scripts (id, label, last_update_time) VALUES (1, 's', 0)");
    const QByteArray stored = fileBytes(path());
    QFile journal(path() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));  // an empty journal, as a killed run may leave
    journal.close();

    const QString kept = test::runTask(database().moveAside());
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QFileInfo(path()).completeBaseName() + ".broken-"));
    EXPECT_TRUE(kept.endsWith(".sqlite"));
    EXPECT_EQ(fileBytes(kept), stored);
    EXPECT_TRUE(QFile::exists(kept + "-journal"));
    EXPECT_FALSE(QFile::exists(path() + "-journal"));
    // This count is also the first statement after the move, so it creates the new file, which the
    // second move then needs as something to rename.
    EXPECT_EQ(get(database().count("scripts")), 0) << "an empty database in its place";

    const QString second = test::runTask(database().moveAside());
    EXPECT_NE(second, kept) << "a second move in the same second keeps the first";
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(second));
}

TEST_F(DatabaseTest, TheFileIsMadeOnTheFirstStatementEvenInAFolderNotYetThere) {
    // The time in milliseconds gives a folder name that earlier runs have not left behind.
    const QString path = test::tempRoot() + "/first-start/" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "/db.sqlite";
    Database db(path);
    // Gives the worker time to open the file too early, if it were to do so.
    test::spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(get(db.count("profiles")), 0);
    EXPECT_TRUE(QFile::exists(path));

    // The local variable db does not get in the way here: a name before "::" is looked up among
    // namespaces and types only.
    EXPECT_EQ(db::database().path(), appPath().databasePath());
    EXPECT_EQ(&db::database(), &db::database());
    EXPECT_EQ(test::runTask(db::database().count("rules").get()), 0);
}

TEST_F(DatabaseTest, AClosedDatabaseFailsLaterJobsInsteadOfHanging) {
    // A first job brings the database into use, so the close below ends a working one and not one
    // that was never opened.
    EXPECT_EQ(get(database().count("rules")), 0);
    database().close();
    auto late = database().count("rules").get();
    EXPECT_THROW(test::runTask(std::move(late)), SqlError);
}

TEST_F(DatabaseTest, GenericPutRemoveCountAndSetAll) {
    EXPECT_EQ(get(database().count("scripts")), 0);
    const Script a{1, "a", QDateTime::fromSecsSinceEpoch(10)};
    const Script b{2, "b", QDateTime::fromSecsSinceEpoch(20)};
    test::runTask(database().put(toCompanion(a)));
    test::runTask(database().put(toCompanion(b)));
    const Filter second = Filter::equals("id", qint64(2));
    EXPECT_EQ(get(database().count("scripts", second)), 1);
    // The result is the number of rows deleted, hence 1 now and 0 when the same filter is applied
    // again.
    EXPECT_EQ(test::runTask(database().remove("scripts", second)), 1);
    EXPECT_EQ(test::runTask(database().remove("scripts", second)), 0);

    // preDelete: the delete runs first, so a row both deleted and given survives with the given values.
    Batch preDelete;
    const Script renamed{1, "renamed", QDateTime::fromSecsSinceEpoch(30)};
    preDelete.setAll(std::vector<ScriptsCompanion>{toCompanion(renamed)}, Filter::all(), true);
    test::runTask(database().commit(std::move(preDelete)));
    EXPECT_EQ(text("SELECT label FROM scripts"), "renamed");

    Batch clear;
    // Without the last argument the rows are put first and the delete follows. Filter::all() then
    // matches the row just written as well, and the table ends up empty.
    clear.setAll(std::vector<ScriptsCompanion>{toCompanion(renamed)}, Filter::all());
    test::runTask(database().commit(std::move(clear)));
    EXPECT_EQ(get(database().count("scripts")), 0);
}

TEST_F(DatabaseTest, ABatchRunsInQueueOrderAndAFailureUndoesAllOfIt) {
    std::vector<std::vector<Script>> seen;
    auto sub = database().scriptsDao().query().watch([&](const std::vector<Script>& s) { seen.push_back(s); });
    // The watcher first delivers the current rows. Waiting for that keeps it apart from the
    // delivery the commit causes, so seen[1] is certain to be the state after the batch.
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));

    Batch ordered;
    ordered.upsert(toCompanion(Script{1, "first", QDateTime::fromSecsSinceEpoch(1)}));
    ordered.upsert(toCompanion(Script{1, "second", QDateTime::fromSecsSinceEpoch(2)}));
    // By now row 1 is labelled "second". Had the delete run between the two upserts, it would have
    // removed the row, so the filter tests the order.
    ordered.remove("scripts", Filter::equals("label", QStringLiteral("first")));  // matches nothing by now
    test::runTask(database().commit(std::move(ordered)));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    ASSERT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[1][0].label, "second");  // one delivery after commit, none in between

    Batch failing;
    failing.upsert(toCompanion(Script{2, "kept out", QDateTime::fromSecsSinceEpoch(3)}));
    // The NULL label makes this statement fail after the upsert before it has already run, so
    // there is something to undo.
    failing.add("scripts", "INSERT INTO scripts (id, label, last_update_time) VALUES (3, NULL, 0)", {});
    EXPECT_THROW(test::runTask(database().commit(std::move(failing))), SqlError);
    // Leaves time for a delivery that must not come; checking at once would pass even if one were
    // on its way.
    test::spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(seen.size(), 2u);
    // Row 1 from the first batch remains, and row 2 has been rolled back.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM scripts"), 1);
}

TEST(UpsertStatement, OverwritesExactlyThePresentColumns) {
    // The key is missing from the SET part because it is what the conflict matched on. Columns
    // that are not listed keep their stored values.
    EXPECT_EQ(upsertStatement("rules", "id", {{"id", qint64(1)}, {"rule_action", QStringLiteral("DOMAIN")}}),
              "INSERT INTO \"rules\" (\"id\", \"rule_action\") VALUES (?, ?) ON CONFLICT (\"id\") "
              "DO UPDATE SET \"rule_action\" = excluded.\"rule_action\"");
    // With the key alone there is nothing to assign, and SQL allows no empty SET, so an existing
    // row is left alone.
    EXPECT_EQ(upsertStatement("rules", "id", {{"id", qint64(1)}}),
              "INSERT INTO \"rules\" (\"id\") VALUES (?) ON CONFLICT (\"id\") DO NOTHING");
}

TEST(FilterValues, LargeIdListsTravelAsOneBoundValue) {
    Connection c;
    c.open(test::freshDatabaseFile("filter"));
    c.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    std::vector<qint64> ids;
    c.transaction([&] {
        for (qint64 i = 0; i < 40000; ++i) {
            // Doubles hold whole numbers exactly up to 2^53; from 2^60 on they are 256 apart. Ids
            // passed through a double would merge with their neighbours, and the delete count
            // below would be wrong.
            const qint64 id = (qint64(1) << 60) + i;  // snowflake-sized, beyond double precision
            c.execute("INSERT INTO t VALUES (?, ?)", {id, QStringLiteral("n%1").arg(i)});
            if (i % 2 == 0) ids.push_back(id);
        }
    });
    const Filter keep = Filter::notIn("id", ids);
    // The 20000 rows with even i are kept and the 20000 others go.
    EXPECT_EQ(c.execute("DELETE FROM t WHERE " + keep.sql, keep.params), 20000);
    // Just n2 is found: n1 had an odd i and is already deleted, and the third name exists nowhere.
    // Its quotes check that such characters do not break the list.
    const Filter odd = Filter::in("name", std::vector<QString>{"n1", "n2", "n\"3'"});
    EXPECT_EQ(countOf(c, "SELECT COUNT(*) FROM t WHERE " + odd.sql, odd.params), 1);
}
