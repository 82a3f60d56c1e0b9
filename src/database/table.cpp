/*
 * Builds SQL from schema names, pairs it with bound values and hands it to the database worker as
 * jobs. Conditions can be joined freely because each `?` takes the next value in order, so text
 * and parameters must be put together in the same sequence. Upsert texts are looked up in a short
 * list per thread, then in a locked map shared by the threads; reusing one QString buffer also
 * lets Connection::prepare() find its statement by address. A batch only queues statements until
 * commit() passes them on as a single job. Writes name their tables so that watchers of those
 * tables can run again.
 */
#include "database/table.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include <QStringList>

#include "common/json.h"

namespace vantrel::db {

namespace {

QString quoted(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

// The whole list is one parameter, so the text is the same for 2 values or 20000 and its prepared
// statement is reused. An empty list makes IN match no row and NOT IN match every row. With a
// non-empty list, a row whose column is NULL matches neither.
template <typename T>
Filter membership(const char* column, const std::vector<T>& values, bool inside) {
    return {quoted(column) + (inside ? QStringLiteral(" IN ") : QStringLiteral(" NOT IN ")) +
                QStringLiteral("(SELECT value FROM json_each(?))"),
            {jsonArrayValue(values)}};
}

}  // namespace

Filter Filter::equals(const char* column, Value value) {
    // In SQL `= NULL` is never true, so a null value needs its own test, which binds nothing.
    if (std::holds_alternative<std::monostate>(value)) return {quoted(column) + QStringLiteral(" IS NULL"), {}};
    return {quoted(column) + QStringLiteral(" = ?"), {std::move(value)}};
}

Filter Filter::in(const char* column, const std::vector<qint64>& values) { return membership(column, values, true); }
Filter Filter::in(const char* column, const std::vector<QString>& values) { return membership(column, values, true); }
Filter Filter::notIn(const char* column, const std::vector<qint64>& values) { return membership(column, values, false); }
Filter Filter::notIn(const char* column, const std::vector<QString>& values) {
    return membership(column, values, false);
}

// The left side's values come before the right side's, as their marks do in the text. The
// parentheses keep an OR inside either side from being split by the AND.
Filter Filter::operator&&(const Filter& other) const {
    Params joined = params;
    joined.insert(joined.end(), other.params.begin(), other.params.end());
    return {QLatin1Char('(') + sql + QStringLiteral(") AND (") + other.sql + QLatin1Char(')'), std::move(joined)};
}

Filter Filter::operator||(const Filter& other) const {
    Params joined = params;
    joined.insert(joined.end(), other.params.begin(), other.params.end());
    return {QLatin1Char('(') + sql + QStringLiteral(") OR (") + other.sql + QLatin1Char(')'), std::move(joined)};
}

// A row the filter does not match for sure, NULLs included: plain NOT would
// leave a row whose test is NULL matched by neither the filter nor its negation.
Filter Filter::operator!() const { return {QLatin1Char('(') + sql + QStringLiteral(") IS NOT TRUE"), params}; }

Value jsonArrayValue(const std::vector<qint64>& values) {
    Json array = Json::array();
    for (qint64 v : values) array.push_back(v);
    return dumpJson(array);
}

Value jsonArrayValue(const std::vector<QString>& values) {
    Json array = Json::array();
    for (const QString& v : values) array.push_back(v.toStdString());
    return dumpJson(array);
}

namespace {

// The statement texts a thread used last, so a bulk write of rows of a few
// shapes finds its text without a lock or an allocation.
struct RecentStatement {
    const char* table = nullptr;
    const char* primaryKey = nullptr;
    std::vector<const char*> names;
    QString sql;

    // Compares the addresses of the names, not their characters. Equal text at another address
    // merely misses and takes the slower path; but a name's characters must stay alive and
    // unchanged for as long as its address is remembered.
    bool matches(const char* t, const char* key, const Columns& columns) const {
        if (t != table || key != primaryKey || names.size() != columns.size()) return false;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] != columns[i].name) return false;
        return true;
    }
};

QString makeUpsertStatement(const char* table, const char* primaryKey, const Columns& columns);

}  // namespace

QString upsertStatement(const char* table, const char* primaryKey, const Columns& columns) {
    thread_local std::array<RecentStatement, 4> recent;
    thread_local std::size_t next = 0;
    for (const RecentStatement& r : recent)
        if (r.matches(table, primaryKey, columns)) return r.sql;
    // Overwrites the slots in turn, so the fifth shape on a thread replaces the first. A replaced
    // text is still kept in the shared map.
    RecentStatement& slot = recent[next++ % recent.size()];
    slot.table = table;
    slot.primaryKey = primaryKey;
    slot.names.clear();
    for (const auto& c : columns) slot.names.push_back(c.name);
    slot.sql = makeUpsertStatement(table, primaryKey, columns);
    return slot.sql;
}

namespace {

QString makeUpsertStatement(const char* table, const char* primaryKey, const Columns& columns) {
    // Bulk writes repeat the same few shapes; build each text once and share it.
    static std::mutex mutex;
    // Keyed by table, primary key and columns in order, again by address. Entries are never
    // removed, so the map grows with the number of distinct shapes, not of rows.
    static std::map<std::vector<const char*>, QString> made;
    std::vector<const char*> key{table, primaryKey};
    for (const auto& c : columns) key.push_back(c.name);
    // Held through the lookup, the build and the insert, so two threads asking for the same new
    // shape end up sharing one text.
    std::lock_guard lock(mutex);
    if (auto it = made.find(key); it != made.end()) return it->second;

    // For table "scripts" with key "id" and columns id and label, this makes: INSERT INTO
    // "scripts" ("id", "label") VALUES (?, ?) ON CONFLICT ("id") DO UPDATE SET "label" =
    // excluded."label".
    QStringList names, marks, updates;
    for (const auto& c : columns) {
        names << quoted(c.name);
        marks << QStringLiteral("?");
        if (qstrcmp(c.name, primaryKey) != 0) updates << quoted(c.name) + QStringLiteral(" = excluded.") + quoted(c.name);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                           quoted(primaryKey));
    // SET needs at least one assignment. A write of the key alone has none, so it leaves an
    // existing row as it is.
    sql += updates.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + updates.join(QStringLiteral(", "));
    made.emplace(std::move(key), sql);
    return sql;
}

}  // namespace

void Batch::remove(const char* table, const Filter& filter) {
    add(table, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + filter.sql, filter.params);
}

// The address check spares a bulk write from building a QString for each row. The same name at
// another address gets through, but the set still keeps it once.
void Batch::add(const char* table, QString sql, Params params) {
    if (std::find(m_named.begin(), m_named.end(), table) == m_named.end()) {
        m_tables.insert(QString::fromLatin1(table));
        m_named.push_back(table);
    }
    m_statements.push_back({std::move(sql), std::move(params)});
}

// Keeps the order of the columns, which is the order of the marks in the upsert text.
Params Batch::values(Columns columns) {
    Params out;
    out.reserve(columns.size());
    for (auto& c : columns) out.push_back(std::move(c.value));
    return out;
}

// The first statement to fail throws and the later ones are not run; undoing the earlier ones is
// left to the caller's transaction.
void Batch::run(Connection& c) const {
    for (const auto& s : m_statements) c.execute(s.sql, s.params);
}

QCoro::Task<> commit(DatabaseWorker& db, Batch batch) {
    if (batch.empty()) co_return;
    // Copied now, because the batch is moved into the job on the next step.
    const TableSet tables = batch.tables();
    // Shared, not copied: a bulk batch holds many statements.
    auto job = [statements = std::make_shared<const Batch>(std::move(batch))](Connection& c) { statements->run(c); };
    co_await db.write(tables, job);
}

QCoro::Task<qint64> putRow(DatabaseWorker& db, const char* table, const char* primaryKey, Columns columns) {
    const TableSet tables{QString::fromLatin1(table)};
    // Captures are initialized in the order written: the text must be built before `columns` is
    // moved from.
    auto job = [sql = upsertStatement(table, primaryKey, columns), columns = std::move(columns)](Connection& c) {
        Params params;
        for (const auto& column : columns) params.push_back(column.value);
        c.execute(sql, params);
        // Read in the same job as the write, on the same connection. When the upsert overwrote an
        // existing row, SQLite does not update this id, so it is that of an earlier insert.
        return c.lastInsertRowId();
    };
    const qint64 rowId = co_await db.write(tables, job);
    co_return rowId;
}

QCoro::Task<qint64> remove(DatabaseWorker& db, const char* table, Filter filter) {
    const TableSet tables{QString::fromLatin1(table)};
    auto job = [sql = QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + filter.sql,
                params = filter.params](Connection& c) { return c.execute(sql, params); };
    const qint64 removed = co_await db.write(tables, job);
    co_return removed;
}

Selection<qint64> count(DatabaseWorker& db, const char* table, const Filter& filter) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table) + QStringLiteral(" WHERE ") + filter.sql;
    // The query owns its text and values, so the selection can be run again after `filter` is
    // gone.
    return Selection<qint64>(db, TableSet{QString::fromLatin1(table)},
                             [sql, params = filter.params](Connection& c) { return countOf(c, sql, params); });
}

qint64 countOf(Connection& c, const QString& sql, const Params& params) {
    const auto value = c.scalar(sql, params);
    if (!value) return 0;
    const auto* n = std::get_if<qint64>(&*value);
    return n ? *n : 0;
}

}  // namespace vantrel::db
