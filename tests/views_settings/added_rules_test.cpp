// The global added rules page's model over a real database: a new rule goes
// on top, an edit stays in place, and after a drop the order keys stored in
// the database give the order shown (read back with SQL).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractItemModelTester>

#include "settings_rig.h"
#include "views/overwrite/rule_editor.h"
#include "views/overwrite/standard_rules_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QStringList contentsOf(const StandardRulesModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row), StandardRulesModel::ContentRole).toString();
    return out;
}

// The global rules' contents by their stored order key, as the database holds them.
QStringList storedOrder(const QString& path) {
    QStringList out;
    sqlite3* db = nullptr;
    // Reads through a connection of its own, so it sees what was committed to the file and not
    // what the model holds in memory.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it still has to be closed. The
        // text returned next matches none of the expected lists, so a waiting test fails and
        // prints it.
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt* statement = nullptr;
    // Global rules are the mappings without a profile. The column name order is an SQL keyword and
    // needs its quotes.
    const char* sql =
        "SELECT r.content FROM rules r JOIN profile_rule_mapping l ON l.rule_id = r.id "
        "WHERE l.profile_id IS NULL ORDER BY l.\"order\"";
    // A statement that can't be prepared stays null and leaves the list empty; finalizing null
    // does nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// Takes the same steps as the page: an editor opened with an empty id makes a new rule, and
// nothing reaches the model before put.
void add(StandardRulesModel& model, const QString& content, const QString& target = QStringLiteral("DIRECT")) {
    RuleEditor editor;
    model.openEditor(&editor, QString());
    editor.setContent(content);
    editor.setTarget(target);
    editor.submit();
    model.put(&editor);
}

// Opening the editor with the row's id makes put replace that rule instead of adding one. Only the
// content is set again here.
void edit(StandardRulesModel& model, int row, const QString& content) {
    RuleEditor editor;
    model.openEditor(&editor, model.data(model.index(row), StandardRulesModel::IdRole).toString());
    editor.setContent(content);
    editor.submit();
    model.put(&editor);
}

}  // namespace

TEST(AddedRulesPage, NewRulesGoOnTopEditsStayAndADropIsStoredInOrder) {
    SettingsRig rig;
    const QString path = tempRoot() + "/data/database.sqlite";
    StandardRulesModel rules;
    // Checks the model's signals and indexes on each change and aborts the test at the first
    // inconsistency.
    QAbstractItemModelTester tester(&rules, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rules.setGlobal(true);
    EXPECT_EQ(rules.count(), 0);

    add(rules, "a.example");
    add(rules, "b.example");
    add(rules, "c.example");
    EXPECT_EQ(contentsOf(rules), QStringList({"c.example", "b.example", "a.example"}));
    QSet<QString> ids;
    for (int row = 0; row < 3; ++row) ids << rules.data(rules.index(row), StandardRulesModel::IdRole).toString();
    EXPECT_EQ(ids.size(), 3) << "each rule has its own id";

    edit(rules, 1, "b2.example");
    EXPECT_EQ(contentsOf(rules), QStringList({"c.example", "b2.example", "a.example"}));
    // The model shows a change at once, while the database may follow later, so the stored order
    // is polled until both agree.
    ASSERT_TRUE(waitUntil([&] { return storedOrder(path) == contentsOf(rules); })) << storedOrder(path).join(',').toStdString();

    // The target is a gap counted before the row is taken out: of three rows, 3 is the gap below
    // the last, and c.example ends up at index 2.
    rules.move(0, 3);  // the first row dropped below the last
    EXPECT_EQ(contentsOf(rules), QStringList({"b2.example", "a.example", "c.example"}));
    ASSERT_TRUE(waitUntil([&] { return storedOrder(path) == contentsOf(rules); })) << storedOrder(path).join(',').toStdString();

    // A page opened again reads the same order.
    StandardRulesModel reopened;
    reopened.setGlobal(true);
    EXPECT_EQ(contentsOf(reopened), QStringList({"b2.example", "a.example", "c.example"}));
    // A profile's own added rules are another list.
    StandardRulesModel profile;
    // The global rules must not show up under a profile id.
    profile.setProfileId("12345");
    EXPECT_EQ(profile.count(), 0);
}

TEST(AddedRulesPage, SelectAllTogglesAndAGroupNameTargetIsMarkedInvalid) {
    SettingsRig rig;
    StandardRulesModel rules;
    rules.setGlobal(true);
    add(rules, "a.example", "Proxy");
    add(rules, "b.example", "REJECT");
    // The rule added last is on top, so row 1 is a.example with the target Proxy, and row 0 is
    // b.example with REJECT.
    EXPECT_TRUE(rules.data(rules.index(1), StandardRulesModel::InvalidRole).toBool());
    EXPECT_EQ(rules.data(rules.index(1), StandardRulesModel::InfoMessageRole).toString(), "Proxy is an invalid policy");
    EXPECT_FALSE(rules.data(rules.index(0), StandardRulesModel::InvalidRole).toBool());

    // One of the two rules is selected first, to show that a partial selection is completed to 2
    // and not cleared. Only a full selection is cleared by the next call.
    rules.toggle(rules.data(rules.index(0), StandardRulesModel::IdRole).toString());
    rules.selectAll();
    EXPECT_EQ(rules.selectionCount(), 2);
    rules.selectAll();
    EXPECT_EQ(rules.selectionCount(), 0);
    rules.selectAll();
    // While something is selected, back clears the selection and reports true, which means it was
    // used up. With nothing selected it reports false.
    EXPECT_TRUE(rules.back());
    EXPECT_EQ(rules.selectionCount(), 0);
    EXPECT_FALSE(rules.back());
}
