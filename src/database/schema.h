#pragma once

#include <vector>

#include <QString>

#include "database/sqlite.h"

namespace vantrel::db {

// The file format of "database.sqlite": schema version 2, six tables and four
// indices. Backups carry the file unchanged, so this must never drift.
inline constexpr int kSchemaVersion = 2;

struct ColumnDef {
    const char* name;
    const char* type;  // INTEGER or TEXT
    bool notNull;
    const char* defaultValue = nullptr;  // literal after DEFAULT
    const char* constraint = nullptr;    // CHECK or REFERENCES text
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    const char* primaryKey;
};

const std::vector<TableDef>& tableDefs();
const TableDef& tableDef(const QString& name);
// "CREATE TABLE IF NOT EXISTS …" of one table.
QString createTableStatement(const TableDef& table);
// The index statements, in creation order.
const std::vector<QString>& indexStatements();

// Creates every table, then every index, on a new file.
void createSchema(Connection& c);

}  // namespace vantrel::db
