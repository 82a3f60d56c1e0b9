/*
 * Brings an opened database file to the current schema on the database thread. The file is checked
 * first, then created or upgraded according to its stored user version, and that version is
 * written in the same transaction. The upgrade adds the later tables and then converts the rules
 * table row by row, parsing each stored line into separate columns.
 */
#include "database/migration.h"

#include <QCoreApplication>

#include "common/log.h"
#include "database/rules_dao.h"
#include "database/schema.h"

namespace vantrel::db {

namespace {

// The log's listeners live on the application's thread, not on this one.
void logFromDatabaseThread(const QString& text, LogLevel level) {
    // The lambda holds its own copy of the text, since it runs on the application's thread after
    // this call may have returned. Without an application object the message is logged directly.
    if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, [text, level] { appLog(text, level); });
    else appLog(text, level);
}

void checkIntegrity(Connection& c) {
    const auto rows = c.query(QStringLiteral("PRAGMA quick_check"));
    // A healthy file gives the single row "ok"; otherwise the first row describes a problem and
    // ends up in the error. No rows at all also counts as damage.
    const QString verdict = rows.empty() ? QString() : rows.front().text(0);
    if (verdict != u"ok") throw SqlError(QStringLiteral("The database file is damaged: ") + verdict);
}

}  // namespace

void migrateSchema(Connection& c) {
    checkIntegrity(c);
    c.transaction([&] {
        const int stored = c.userVersion();
        // SQLite reports user version 0 for a file that never had one set, which marks it as new.
        if (stored == 0) createSchema(c);
        else if (stored != kSchemaVersion) upgradeSchema(c, stored, kSchemaVersion);
        // The user version is part of the transaction, so a rollback restores the old number along
        // with the old tables.
        if (stored != kSchemaVersion) c.setUserVersion(kSchemaVersion);
    });
}

void upgradeSchema(Connection& c, int from, int to) {
    if (from >= 2 || to < 2) return;
    c.exec(createTableStatement(tableDef(QStringLiteral("proxy_groups"))));
    c.exec(createTableStatement(tableDef(QStringLiteral("icon_records"))));
    resetLinkOrders(c);
    migrateRules(c);
}

void migrateRules(Connection& c) {
    QStringList columns;
    for (const auto& row : c.query(QStringLiteral("PRAGMA table_info(rules)"))) columns << row.text(QStringLiteral("name"));
    if (columns.isEmpty()) {
        c.exec(createTableStatement(tableDef(QStringLiteral("rules"))));
        return;
    }
    // The table already has the new columns; adding them again would fail.
    if (columns.contains(QStringLiteral("rule_action"))) return;

    // SQLite accepts a new NOT NULL column only with a non-null default. The empty action is a
    // placeholder until the loop below fills in or deletes each row.
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN rule_action TEXT NOT NULL DEFAULT \"\""));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN content TEXT"));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN rule_target TEXT"));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN rule_provider TEXT"));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN sub_rule TEXT"));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN no_resolve INTEGER NOT NULL DEFAULT 0"));
    c.exec(QStringLiteral("ALTER TABLE rules ADD COLUMN src INTEGER NOT NULL DEFAULT 0"));

    for (const auto& row : c.query(QStringLiteral("SELECT id, value FROM rules"))) {
        const qint64 id = row.integer(0);
        const QString line = row.text(1);
        Rule rule;
        try {
            // Only a FormatError drops the row; any other exception leaves the function and rolls
            // back the whole migration.
            rule = Rule::parse(line, id);
        } catch (const FormatError& e) {
            logFromDatabaseThread(QStringLiteral("Dropped stored rule %1 \"%2\": %3").arg(id).arg(line, e.message()),
                                  LogLevel::warning);
            c.execute(QStringLiteral("DELETE FROM profile_rule_mapping WHERE rule_id = ?"), {id});
            c.execute(QStringLiteral("DELETE FROM rules WHERE id = ?"), {id});
            continue;
        }
        c.execute(QStringLiteral("UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, rule_provider = ?, "
                                 "sub_rule = ?, no_resolve = ?, src = ? WHERE id = ?"),
                  {enumName(rule.ruleAction), fromOptional(rule.content), fromOptional(rule.ruleTarget),
                   fromOptional(rule.ruleProvider), fromOptional(rule.subRule), fromBool(rule.noResolve),
                   fromBool(rule.src), id});
    }
    // Must follow the loop, which reads the rule lines from this column.
    c.exec(QStringLiteral("ALTER TABLE rules DROP COLUMN value"));
    c.exec(QStringLiteral("CREATE INDEX idx_rule_target ON rules (rule_target)"));
}

}  // namespace vantrel::db
