/*
 * Describes the database's tables as data and turns that description into SQL. createSchema walks
 * tableDefs, has createTableStatement render each entry, then runs the fixed index statements. The
 * column names here are the ones the DAOs spell out in their own queries and companions, so
 * renaming one means changing both sides.
 */
#include "database/schema.h"

#include <QStringList>

namespace vantrel::db {

namespace {
// A macro because the pieces are joined as adjacent string literals, which a function taking a
// pointer can't do. BOOL_CHECK("src") gives CHECK ("src" IN (0, 1)). A NULL passes a CHECK in
// SQLite, so nullable columns such as lazy can still be unset.
#define BOOL_CHECK(col) "CHECK (\"" col "\" IN (0, 1))"
}

const std::vector<TableDef>& tableDefs() {
    // Built on the first call and kept for the rest of the program, so references into it stay
    // valid. An entry with a constraint but no default passes nullptr in the default's place.
    static const std::vector<TableDef> tables = {
        {"profiles",
         {
             {"id", "INTEGER", true},
             {"label", "TEXT", true},
             {"current_group_name", "TEXT", false},
             {"url", "TEXT", true},
             {"last_update_date", "INTEGER", false},
             {"overwrite_type", "TEXT", true},
             {"script_id", "INTEGER", false},
             {"auto_update_duration_millis", "INTEGER", true},
             {"subscription_info", "TEXT", false},
             {"auto_update", "INTEGER", true, nullptr, BOOL_CHECK("auto_update")},
             {"selected_map", "TEXT", true},
             {"unfold_set", "TEXT", true},
             {"order", "INTEGER", false},
         },
         "id"},
        {"scripts",
         {
             {"id", "INTEGER", true},
             {"label", "TEXT", true},
             {"last_update_time", "INTEGER", true},
         },
         "id"},
        {"rules",
         {
             {"id", "INTEGER", true},
             {"rule_action", "TEXT", true},
             {"content", "TEXT", false},
             {"rule_target", "TEXT", false},
             {"rule_provider", "TEXT", false},
             {"sub_rule", "TEXT", false},
             {"no_resolve", "INTEGER", true, "0", BOOL_CHECK("no_resolve")},
             {"src", "INTEGER", true, "0", BOOL_CHECK("src")},
         },
         "id"},
        {"profile_rule_mapping",
         {
             {"id", "TEXT", true},
             {"profile_id", "INTEGER", false, nullptr, "REFERENCES profiles (id) ON DELETE CASCADE"},
             {"rule_id", "INTEGER", true, nullptr, "REFERENCES rules (id) ON DELETE CASCADE"},
             {"scene", "TEXT", false},
             {"order", "TEXT", false},
         },
         "id"},
        {"proxy_groups",
         {
             {"id", "INTEGER", true},
             {"profile_id", "INTEGER", false, nullptr, "REFERENCES profiles (id) ON DELETE CASCADE"},
             {"name", "TEXT", true},
             {"type", "TEXT", true},
             {"proxies", "TEXT", false},
             {"use", "TEXT", false},
             {"url", "TEXT", false},
             {"interval", "INTEGER", false},
             {"timeout", "INTEGER", false},
             {"max_failed_times", "INTEGER", false},
             {"lazy", "INTEGER", false, nullptr, BOOL_CHECK("lazy")},
             {"disable_u_d_p", "INTEGER", false, nullptr, BOOL_CHECK("disable_u_d_p")},
             {"filter", "TEXT", false},
             {"exclude_filter", "TEXT", false},
             {"exclude_type", "TEXT", false},
             {"expected_status", "TEXT", false},
             {"include_all", "INTEGER", false, nullptr, BOOL_CHECK("include_all")},
             {"include_all_proxies", "INTEGER", false, nullptr, BOOL_CHECK("include_all_proxies")},
             {"include_all_providers", "INTEGER", false, nullptr, BOOL_CHECK("include_all_providers")},
             {"hidden", "INTEGER", false, nullptr, BOOL_CHECK("hidden")},
             {"icon", "TEXT", false},
             {"order", "TEXT", false},
         },
         "id"},
        {"icon_records",
         {
             {"url", "TEXT", true},
             {"last_accessed", "INTEGER", true},
         },
         "url"},
    };
    return tables;
}

// Compares the exact name, case included, and throws SqlError for an unknown one instead of
// returning an empty definition.
const TableDef& tableDef(const QString& name) {
    for (const auto& t : tableDefs())
        if (name == QLatin1String(t.name)) return t;
    throw SqlError(QStringLiteral("no table ") + name);
}

QString createTableStatement(const TableDef& table) {
    QStringList columns;
    for (const auto& c : table.columns) {
        // Names are quoted because some, such as "order", are SQL keywords. The src column of
        // rules becomes "src" INTEGER NOT NULL DEFAULT 0 CHECK ("src" IN (0, 1)).
        QString text = QStringLiteral("\"%1\" %2 %3").arg(QLatin1String(c.name), QLatin1String(c.type),
                                                         c.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
        // The default is pasted in as written, so a text default would have to bring its own
        // quotes.
        if (c.defaultValue) text += QStringLiteral(" DEFAULT ") + QLatin1String(c.defaultValue);
        if (c.constraint) text += QLatin1Char(' ') + QLatin1String(c.constraint);
        columns << text;
    }
    // The key is a table constraint, yet SQLite still makes a single INTEGER key the rowid itself.
    // Tables keyed by TEXT keep a separate rowid.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2, PRIMARY KEY (\"%3\"));")
        .arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")), QLatin1String(table.primaryKey));
}

const std::vector<QString>& indexStatements() {
    // These lack IF NOT EXISTS, so a second run on the same file fails here although the table
    // statements would pass. idx_profile_scene_order fits the rule lists, which match profile and
    // scene and sort by order.
    static const std::vector<QString> statements = {
        QStringLiteral("CREATE INDEX idx_rule_target ON rules (rule_target)"),
        QStringLiteral("CREATE INDEX idx_profile_scene_order ON profile_rule_mapping (profile_id, scene, \"order\")"),
        QStringLiteral("CREATE INDEX idx_profile_name_order ON proxy_groups (profile_id, name, \"order\")"),
        QStringLiteral("CREATE INDEX last_accessed_url ON icon_records (last_accessed, url)"),
    };
    return statements;
}

void createSchema(Connection& c) {
    // Tables come first, since an index can't be created on a table that doesn't exist yet.
    for (const auto& table : tableDefs()) c.exec(createTableStatement(table));
    for (const auto& index : indexStatements()) c.exec(index);
}

}  // namespace vantrel::db
