#pragma once

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "errors/errors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vantrel::db {

// One SQLite value: NULL, integer, real, text or blob.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;
using Params = std::vector<Value>;

inline Value null() { return std::monostate{}; }
Value fromOptional(const std::optional<QString>& v);
Value fromOptional(const std::optional<qint64>& v);
Value fromBool(bool v);

// A failed statement, with SQLite's message.
class SqlError : public AppError {
public:
    using AppError::AppError;
};

// A database file the app cannot use as it is: it does not open, its upgrade
// fails, or it holds a row that cannot be read. Every start would fail the
// same way; moving the file aside is the way out. Raised by the start-up.
class BrokenDatabaseError : public SqlError {
public:
    BrokenDatabaseError(QString path, const QString& message) : SqlError(message), m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// One result row; columns by name or position.
class Row {
public:
    Row(std::shared_ptr<const QStringList> names, std::vector<Value> values)
        : m_names(std::move(names)), m_values(std::move(values)) {}

    const Value& at(int index) const { return m_values.at(std::size_t(index)); }
    const Value& at(const QString& column) const { return at(indexOf(column)); }
    int indexOf(const QString& column) const;
    bool isNull(int index) const { return std::holds_alternative<std::monostate>(at(index)); }
    bool isNull(const QString& column) const { return isNull(indexOf(column)); }
    int size() const { return int(m_values.size()); }
    const QStringList& names() const { return *m_names; }

    // Typed reads by column name or position; a NULL in a column read as
    // required fails.
    qint64 integer(int index) const;
    qint64 integer(const QString& column) const { return integer(indexOf(column)); }
    std::optional<qint64> optionalInteger(int index) const;
    std::optional<qint64> optionalInteger(const QString& column) const { return optionalInteger(indexOf(column)); }
    QString text(int index) const;
    QString text(const QString& column) const { return text(indexOf(column)); }
    std::optional<QString> optionalText(int index) const;
    std::optional<QString> optionalText(const QString& column) const { return optionalText(indexOf(column)); }
    // Booleans are stored as integers: anything but 0 counts as true.
    bool boolean(int index) const { return integer(index) != 0; }
    bool boolean(const QString& column) const { return boolean(indexOf(column)); }
    std::optional<bool> optionalBoolean(int index) const;
    std::optional<bool> optionalBoolean(const QString& column) const { return optionalBoolean(indexOf(column)); }

private:
    std::shared_ptr<const QStringList> m_names;
    std::vector<Value> m_values;
};

// An open SQLite connection. Owned and used by one thread only.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (creating when missing) and checks that the file is a database:
    // a file that is not one fails here, and is left untouched.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs one or more statements without parameters.
    void exec(const QString& sql);
    // Runs one statement; gives the number of rows it changed. Statements
    // are prepared once and reused, so repeating one costs only its run.
    qint64 execute(const QString& sql, const Params& params = {});
    std::vector<Row> query(const QString& sql, const Params& params = {});
    // The first column of the first row, or none.
    std::optional<Value> scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertRowId() const;

    int userVersion();
    void setUserVersion(int version);

    // Runs `work` in a transaction (a savepoint when one is open already):
    // committed when it returns, rolled back when it raises.
    template <typename F>
    auto transaction(F&& work) -> decltype(work()) {
        const QString name = QStringLiteral("sp%1").arg(m_depth++);
        exec(QStringLiteral("SAVEPOINT ") + name);
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                exec(QStringLiteral("RELEASE ") + name);
                --m_depth;
            } else {
                auto result = work();
                exec(QStringLiteral("RELEASE ") + name);
                --m_depth;
                return result;
            }
        } catch (...) {
            exec(QStringLiteral("ROLLBACK TO ") + name);
            exec(QStringLiteral("RELEASE ") + name);
            --m_depth;
            throw;
        }
    }

private:
    // The cached statement of `sql` with `params` bound; callers reset it.
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    void clearStatements();
    [[noreturn]] void fail(const QString& what) const;

    sqlite3* m_db = nullptr;
    int m_depth = 0;
    QHash<QString, sqlite3_stmt*> m_statements;  // prepared once, reused
    // The statements prepared last, with their texts: a bulk write repeats a
    // few shared texts, found again by identity without hashing them.
    struct Recent {
        QString sql;
        sqlite3_stmt* statement = nullptr;
    };
    std::array<Recent, 4> m_recent;
    std::size_t m_nextRecent = 0;
};

}  // namespace vantrel::db
