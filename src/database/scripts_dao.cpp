/*
 * Reads and writes the scripts table, which holds an id, a label and an update time for each
 * script. Rows pass through RawScript on the way to Script, and Script passes through
 * ScriptsCompanion on the way back, with times converted at both ends. The script's text isn't a
 * column; fileNames derives a file name from the id.
 */
#include "database/scripts_dao.h"

#include "common/text_form.h"
#include "database/converters.h"

namespace vantrel::db {

namespace {

const TableSet& scriptsTable() {
    static const TableSet tables{QStringLiteral("scripts")};
    return tables;
}

// The column order is what RawScript::fromRow reads by position. It stops before any WHERE or
// ORDER BY so that query and get can append their own.
const QString kSelectScripts = QStringLiteral("SELECT \"id\", \"label\", \"last_update_time\" FROM \"scripts\"");

}  // namespace

RawScript RawScript::fromRow(const Row& row) {
    return RawScript{row.integer(0), row.text(1), timeFromSql(row.integer(2))};
}

Script RawScript::toScript() const { return Script{id, label, lastUpdateTime}; }

Json RawScript::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = toJsonValue(label);
    j["lastUpdateTime"] = lastUpdateTime.toMSecsSinceEpoch();
    return j;
}

QString RawScript::toString() const {
    return RecordText(kTypeName).field("id", id).field("label", label).field("lastUpdateTime", lastUpdateTime).str();
}

ScriptsCompanion ScriptsCompanion::insert(QString label, QDateTime lastUpdateTime) {
    // The id stays unset, so SQLite assigns one on insert.
    ScriptsCompanion c;
    c.label = std::move(label);
    c.lastUpdateTime = std::move(lastUpdateTime);
    return c;
}

Columns ScriptsCompanion::columns() const {
    Columns out;
    if (id.present()) out.push_back({"id", id.value()});
    if (label.present()) out.push_back({"label", label.value()});
    if (lastUpdateTime.present()) out.push_back({"last_update_time", timeToSql(lastUpdateTime.value())});
    return out;
}

QString ScriptsCompanion::toString() const {
    return RecordText(QStringLiteral("ScriptsCompanion"))
        .field("id", id)
        .field("label", label)
        .field("lastUpdateTime", lastUpdateTime)
        .str();
}

ScriptsCompanion toCompanion(const Script& script) {
    ScriptsCompanion c;
    c.id = script.id;
    c.label = script.label;
    c.lastUpdateTime = script.lastUpdateTime;
    return c;
}

Selection<std::vector<Script>> ScriptsDao::query() const {
    return Selection<std::vector<Script>>(m_db, scriptsTable(), [](Connection& c) {
        std::vector<Script> out;
        for (const auto& row : c.query(kSelectScripts + QStringLiteral(" ORDER BY \"id\"")))
            out.push_back(RawScript::fromRow(row).toScript());
        return out;
    });
}

Selection<std::optional<Script>> ScriptsDao::get(qint64 id) const {
    // The id is the primary key, so at most one row comes back. The return type is spelled out
    // because the two returns, nullopt and a Script, would otherwise deduce different types.
    return Selection<std::optional<Script>>(m_db, scriptsTable(), [id](Connection& c) -> std::optional<Script> {
        const auto rows = c.query(kSelectScripts + QStringLiteral(" WHERE \"id\" = ?"), {id});
        if (rows.empty()) return std::nullopt;
        return RawScript::fromRow(rows.front()).toScript();
    });
}

void ScriptsDao::setAllWithBatch(Batch& batch, const std::vector<Script>& scripts, const Filter& keep) const {
    std::vector<ScriptsCompanion> rows;
    std::vector<qint64> ids;
    for (const auto& script : scripts) {
        rows.push_back(toCompanion(script));
        ids.push_back(script.id);
    }
    // The filter picks the rows to delete: those neither in the list nor matched by keep. With
    // scripts 1 and 2 given, 1 to 4 stored and keep matching 3, it selects 4 alone.
    batch.setAll(rows, Filter::notIn("id", ids) && !keep);
}

Selection<std::vector<QString>> ScriptsDao::fileNames() const {
    return Selection<std::vector<QString>>(m_db, scriptsTable(), [](Connection& c) {
        std::vector<QString> out;
        // Names depend on the id alone, 5 giving 5.js, so relabelling a script leaves its file
        // name unchanged.
        for (const auto& row : c.query(QStringLiteral("SELECT \"id\" FROM \"scripts\"")))
            out.push_back(QString::number(row.integer(0)) + QStringLiteral(".js"));
        return out;
    });
}

}  // namespace vantrel::db
