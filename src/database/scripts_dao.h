#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "common/json.h"
#include "database/companion.h"
#include "database/table.h"
#include "models/script.h"

namespace vantrel::db {

// One row of "scripts" as read. The script text lives in its own file.
struct RawScript {
    qint64 id = 0;
    QString label;
    QDateTime lastUpdateTime;

    static constexpr const char* kTypeName = "RawScript";
    static RawScript fromRow(const Row& row);  // columns id, label, last_update_time

    Script toScript() const;
    Json toJson() const;
    QString toString() const;
    bool operator==(const RawScript&) const = default;
};

struct ScriptsCompanion {
    Field<qint64> id;
    Field<QString> label;
    Field<QDateTime> lastUpdateTime;

    static constexpr const char* kTable = "scripts";
    static constexpr const char* kPrimaryKey = "id";

    static ScriptsCompanion insert(QString label, QDateTime lastUpdateTime);
    Columns columns() const;
    QString toString() const;
    bool operator==(const ScriptsCompanion&) const = default;
};

ScriptsCompanion toCompanion(const Script& script);

class ScriptsDao {
public:
    explicit ScriptsDao(DatabaseWorker& db) : m_db(db) {}

    // Every script, oldest first (snowflake ids grow with time).
    Selection<std::vector<Script>> query() const;
    // The script with that id, or none.
    Selection<std::optional<Script>> get(qint64 id) const;
    // Queues: every script upserted, then every other script deleted, except
    // those `keep` matches.
    void setAllWithBatch(Batch& batch, const std::vector<Script>& scripts, const Filter& keep = Filter::none()) const;
    // "<id>.js" of every script.
    Selection<std::vector<QString>> fileNames() const;

private:
    DatabaseWorker& m_db;
};

}  // namespace vantrel::db
