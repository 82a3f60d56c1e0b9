#pragma once

#include <functional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "database/database_worker.h"
#include "database/sqlite.h"

// The generic operations on the tables: upserts, deletes by condition,
// counts, batches and selections that can be read once or watched.
//
// A companion (a write of one row) takes part by providing
//   static constexpr const char* kTable;       the table it writes
//   static constexpr const char* kPrimaryKey;  its conflict target
//   Columns columns() const;                   its present columns, in column order

namespace vantrel::db {

// One present column of a write.
struct Column {
    const char* name;  // always a name from the schema, never outside text
    Value value;
};
using Columns = std::vector<Column>;

template <typename C>
concept Companion = requires(const C& c) {
    { C::kTable } -> std::convertible_to<const char*>;
    { C::kPrimaryKey } -> std::convertible_to<const char*>;
    { c.columns() } -> std::same_as<Columns>;
};

// A WHERE condition. Its text comes from code only; every value it compares
// with is a bound parameter, in the order of the `?` in the text.
struct Filter {
    QString sql;
    Params params;

    static Filter all() { return {QStringLiteral("1"), {}}; }
    static Filter none() { return {QStringLiteral("0"), {}}; }
    // "column" = value, or "column" IS NULL for a null value.
    static Filter equals(const char* column, Value value);
    // "column" IN / NOT IN the given values, sent as one bound JSON array so
    // that any number of values fits in one statement.
    static Filter in(const char* column, const std::vector<qint64>& values);
    static Filter in(const char* column, const std::vector<QString>& values);
    static Filter notIn(const char* column, const std::vector<qint64>& values);
    static Filter notIn(const char* column, const std::vector<QString>& values);

    Filter operator&&(const Filter& other) const;
    Filter operator||(const Filter& other) const;
    // Every row the filter does not match, also where its test is NULL.
    Filter operator!() const;
};

// One bound value holding a JSON array, for "IN (SELECT value FROM json_each(?))".
Value jsonArrayValue(const std::vector<qint64>& values);
Value jsonArrayValue(const std::vector<QString>& values);

// "INSERT … ON CONFLICT (key) DO UPDATE SET …" over the present columns: a new
// row is inserted, an existing one gets exactly these columns overwritten.
QString upsertStatement(const char* table, const char* primaryKey, const Columns& columns);

// Writes queued to run later, in the order queued, all in one transaction.
class Batch {
public:
    template <Companion C>
    void upsert(const C& row) {
        Columns columns = row.columns();
        QString sql = upsertStatement(C::kTable, C::kPrimaryKey, columns);
        add(C::kTable, std::move(sql), values(std::move(columns)));
    }

    template <Companion C>
    void upsertAll(const std::vector<C>& rows) {
        for (const auto& row : rows) upsert(row);
    }

    void remove(const char* table, const Filter& filter);

    // Upserts `rows` and deletes what `toDelete` matches: the upserts first,
    // or with `preDelete` the delete first (then a row both deleted and given
    // survives with the given values).
    template <Companion C>
    void setAll(const std::vector<C>& rows, const Filter& toDelete, bool preDelete = false) {
        if (preDelete) remove(C::kTable, toDelete);
        upsertAll(rows);
        if (!preDelete) remove(C::kTable, toDelete);
    }

    // Any other statement that writes `table` (a name from the schema, never outside text).
    void add(const char* table, QString sql, Params params);

    bool empty() const { return m_statements.empty(); }
    std::size_t size() const { return m_statements.size(); }
    const TableSet& tables() const { return m_tables; }

    // Runs the statements in order. Callers run it inside a transaction
    // (commit() does), so they take effect together or not at all.
    void run(Connection& c) const;

private:
    static Params values(Columns columns);

    struct Statement {
        QString sql;
        Params params;
    };
    std::vector<Statement> m_statements;
    TableSet m_tables;
    std::vector<const char*> m_named;  // the names `m_tables` was given: a bulk write names the same few
};

// Runs `batch` in one transaction on the database thread; the watchers of its
// tables run again once it has committed.
QCoro::Task<> commit(DatabaseWorker& db, Batch batch);

// A query that can be read once or watched: a watched selection runs now and
// again after every committed write to a table it reads.
template <typename T>
class Selection {
public:
    using Query = std::function<T(Connection&)>;

    Selection(DatabaseWorker& db, TableSet tables, Query query)
        : m_db(&db), m_tables(std::move(tables)), m_query(std::move(query)) {}

    QCoro::Task<T> get() const { return once(m_db, m_query); }

    Subscription watch(std::function<void(const T&)> onResult, std::function<void(const QString&)> onError = {}) const {
        return m_db->watch<T>(m_tables, m_query, std::move(onResult), std::move(onError));
    }

    // Runs the query on a connection already in hand (inside another job).
    T run(Connection& c) const { return m_query(c); }

    const TableSet& tables() const { return m_tables; }

private:
    // Takes copies, so the task outlives a temporary selection.
    static QCoro::Task<T> once(DatabaseWorker* db, Query query) {
        T result = co_await db->read(query);
        co_return result;
    }

    DatabaseWorker* m_db;
    TableSet m_tables;
    Query m_query;
};

// Upserts one row at once; gives the row id SQLite reports.
QCoro::Task<qint64> putRow(DatabaseWorker& db, const char* table, const char* primaryKey, Columns columns);

template <Companion C>
QCoro::Task<qint64> put(DatabaseWorker& db, const C& row) {
    return putRow(db, C::kTable, C::kPrimaryKey, row.columns());
}

// Deletes the rows `filter` matches at once; gives how many went.
QCoro::Task<qint64> remove(DatabaseWorker& db, const char* table, Filter filter);

// The number of rows of `table` that `filter` matches.
Selection<qint64> count(DatabaseWorker& db, const char* table, const Filter& filter = Filter::all());

// Reads a COUNT(*) result; an absent count is 0.
qint64 countOf(Connection& c, const QString& sql, const Params& params = {});

}  // namespace vantrel::db
