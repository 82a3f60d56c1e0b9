/*
 * Wraps one SQLite handle: SQL text goes in with values bound by position, and rows come out as
 * variants that are read as a chosen type. execute() and query() both go through prepare(), which
 * finds or compiles the statement and binds the values; they then step it and hand it back reset.
 * The connection owns the compiled statements and finalizes them together, on close or when the
 * cache is full, so a statement pointer must not be kept across calls. open() has to come first,
 * as running SQL without a handle throws.
 */
#include "database/sqlite.h"

#include <sqlite3.h>

namespace vantrel::db {

Value fromOptional(const std::optional<QString>& v) { return v ? Value(*v) : null(); }
Value fromOptional(const std::optional<qint64>& v) { return v ? Value(*v) : null(); }
Value fromBool(bool v) { return qint64(v ? 1 : 0); }

// The match is case-sensitive, and of two columns with the same name the first wins.
int Row::indexOf(const QString& column) const {
    const auto index = m_names->indexOf(column);
    if (index < 0) throw SqlError(QStringLiteral("no column ") + column);
    return int(index);
}

// SQLite lets a column hold other types than it declares, so the stored kinds are tried in turn. A
// real loses its fraction (2.9 gives 2) and the text "42" gives 42; NULL, blobs and text such as
// "4x" reach the throw.
qint64 Row::integer(int index) const {
    const Value& v = at(index);
    if (const auto* i = std::get_if<qint64>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return qint64(*d);
    if (const auto* s = std::get_if<QString>(&v)) {
        bool ok = false;
        const qint64 i = s->toLongLong(&ok);
        if (ok) return i;
    }
    throw FormatError(QStringLiteral("Column \"%1\" holds no integer").arg(m_names->value(index)));
}

// Only NULL gives none. A present value that is no integer still throws, so bad data is not
// mistaken for absent data.
std::optional<qint64> Row::optionalInteger(int index) const {
    if (isNull(index)) return std::nullopt;
    return integer(index);
}

QString Row::text(int index) const {
    const Value& v = at(index);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<qint64>(&v)) return QString::number(*i);
    // Qt's default format keeps six significant digits: 0.12345678 reads as 0.123457.
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d);
    if (const auto* b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
    throw FormatError(QStringLiteral("Column \"%1\" is NULL").arg(m_names->value(index)));
}

std::optional<QString> Row::optionalText(int index) const {
    if (isNull(index)) return std::nullopt;
    return text(index);
}

std::optional<bool> Row::optionalBoolean(int index) const {
    if (isNull(index)) return std::nullopt;
    return boolean(index);
}

Connection::~Connection() { close(); }

void Connection::fail(const QString& what) const {
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no connection");
    throw SqlError(what.isEmpty() ? message : what + QStringLiteral(": ") + message);
}

void Connection::open(const QString& path) {
    close();
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can leave a handle even when opening fails. Its message is copied before close()
        // gives the handle up.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        close();
        throw SqlError(QStringLiteral("Cannot open the database %1: %2").arg(path, message));
    }
    // While another connection holds a lock, SQLite keeps retrying for up to 5000 ms before the
    // call fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite reads the header lazily: touch the schema now so a file that is
    // not a database is reported here, before anything could write to it.
    sqlite3_stmt* probe = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    const int step = rc == SQLITE_OK ? sqlite3_step(probe) : rc;
    // Finalizing a null statement does nothing, so this also covers a failed prepare. The count
    // gives one row even for a new, empty database, so a result other than SQLITE_ROW means the
    // file is unreadable.
    sqlite3_finalize(probe);
    if (step != SQLITE_ROW) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        throw SqlError(QStringLiteral("The database %1 cannot be read: %2").arg(path, message));
    }
}

void Connection::clearStatements() {
    // These slots hold the same pointers as the cache and must go with it, or prepare() could
    // return a finalized statement.
    m_recent = {};
    for (sqlite3_stmt* stmt : std::as_const(m_statements)) sqlite3_finalize(stmt);
    m_statements.clear();
}

void Connection::close() {
    // Statements go first: sqlite3_close_v2() keeps a connection alive until its last statement is
    // finalized.
    clearStatements();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
}

void Connection::exec(const QString& sql) {
    if (!m_db) fail(QString());
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QStringLiteral("unknown error");
        sqlite3_free(error);
        throw SqlError(message);
    }
}

namespace {

// Statements kept prepared; a connection that runs many different ones (ad hoc
// queries in tests, say) starts over rather than grow without bound.
constexpr int kMaxCachedStatements = 200;

// Hands a cached statement back clean, however its run ended.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    // A reset alone keeps the bound values. Clearing them too means a later run with fewer
    // parameters sees NULL, not values left from this one.
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

}  // namespace

// Looks for the text by buffer address, then by content in the cache, and compiles it only when
// both miss. The statement comes back bound but not stepped.
sqlite3_stmt* Connection::prepare(const QString& sql, const Params& params) {
    if (!m_db) fail(QString());
    sqlite3_stmt* stmt = nullptr;
    // Equal addresses prove equal text because each slot holds its own reference to the buffer,
    // which therefore cannot be freed and reused for other SQL.
    for (const Recent& r : m_recent)
        if (r.statement && sql.constData() == r.sql.constData() && sql.size() == r.sql.size()) stmt = r.statement;
    const bool recent = stmt != nullptr;
    if (!stmt) stmt = m_statements.value(sql);
    if (!stmt) {
        // Done before compiling, so the new statement is not finalized along with the old ones.
        if (m_statements.size() >= kMaxCachedStatements) clearStatements();
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            fail(QString());
        m_statements.insert(sql, stmt);
    }
    // Slots are filled in turn: with four of them, the fifth new text replaces the first.
    if (!recent) m_recent[m_nextRecent++ % m_recent.size()] = Recent{sql, stmt};
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to the first `?`.
        const int index = int(i) + 1;
        int rc = SQLITE_OK;
        const Value& v = params[i];
        if (std::holds_alternative<std::monostate>(v)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (const auto* n = std::get_if<qint64>(&v)) {
            rc = sqlite3_bind_int64(stmt, index, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else if (const auto* s = std::get_if<QString>(&v)) {
            const QByteArray bytes = s->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since `bytes` is gone before the
            // statement is stepped.
            rc = sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (const auto* b = std::get_if<QByteArray>(&v)) {
            rc = sqlite3_bind_blob(stmt, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            // No StatementUse guards the statement yet, so values already bound are dropped here.
            sqlite3_clear_bindings(stmt);
            fail(QString());
        }
    }
    return stmt;
}

qint64 Connection::execute(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = prepare(sql, params);
    StatementUse use(stmt);
    int rc;
    // Rows the statement gives are dropped, but it is stepped to its end so that its work
    // completes.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(QString());
    return sqlite3_changes64(m_db);
}

std::vector<Row> Connection::query(const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = prepare(sql, params);
    StatementUse use(stmt);
    const int columns = sqlite3_column_count(stmt);
    // One list of names is shared by every row of the result.
    auto names = std::make_shared<QStringList>();
    for (int c = 0; c < columns; ++c) names->append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Value> values;
        values.reserve(std::size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: values.emplace_back(qint64(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                values.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                      sqlite3_column_bytes(stmt, c)));
                break;
            case SQLITE_BLOB:
                values.emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                               sqlite3_column_bytes(stmt, c)));
                break;
            default: values.emplace_back(std::monostate{});
            }
        }
        rows.emplace_back(names, std::move(values));
    }
    // An error partway through throws away the rows read so far; a partial result is never
    // returned.
    if (rc != SQLITE_DONE) fail(QString());
    return rows;
}

// None means there was no row. A row whose first column is NULL gives a Value holding NULL
// instead.
std::optional<Value> Connection::scalar(const QString& sql, const Params& params) {
    const auto rows = query(sql, params);
    if (rows.empty() || rows.front().size() == 0) return std::nullopt;
    return rows.front().at(0);
}

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int Connection::userVersion() {
    const auto v = scalar(QStringLiteral("PRAGMA user_version;"));
    if (!v) return 0;
    const auto* i = std::get_if<qint64>(&*v);
    return i ? int(*i) : 0;
}

void Connection::setUserVersion(int version) { exec(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

}  // namespace vantrel::db
