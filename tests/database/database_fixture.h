#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QFile>

#include "database/database.h"
#include "support/test_support.h"

namespace vantrel::test {

// The path of a database file of the temporary home that does not exist yet
// (tests repeated in one process start over).
inline QString freshDatabaseFile(const QString& name) {
    const QString path = tempRoot() + QStringLiteral("/") + name + QStringLiteral(".sqlite");
    QFile::remove(path);
    return path;
}

// A Database on a fresh file of the temporary home, with direct SQL on its
// own thread for arranging and inspecting rows.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(path());
        m_db = std::make_unique<db::Database>(path());
    }

    // One file per test, so tests run together in one process stay apart too.
    static QString path() {
        return tempRoot() + QStringLiteral("/") +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               QStringLiteral(".sqlite");
    }

    db::Database& database() { return *m_db; }

    std::vector<db::Row> rows(const QString& sql, const db::Params& params = {}) {
        auto job = [sql, params](db::Connection& c) { return c.query(sql, params); };
        return runTask(m_db->worker().read(job));
    }

    // Runs a statement as a write of every table, so watchers see it.
    qint64 exec(const QString& sql, const db::Params& params = {}) {
        auto job = [sql, params](db::Connection& c) { return c.execute(sql, params); };
        const db::TableSet all{"profiles", "scripts", "rules", "profile_rule_mapping", "proxy_groups", "icon_records"};
        return runTask(m_db->worker().write(all, job));
    }

    qint64 integer(const QString& sql, const db::Params& params = {}) { return rows(sql, params).at(0).integer(0); }
    QString text(const QString& sql, const db::Params& params = {}) { return rows(sql, params).at(0).text(0); }

    template <typename T>
    T get(const db::Selection<T>& selection) {
        return runTask(selection.get());
    }

    std::unique_ptr<db::Database> m_db;
};

}  // namespace vantrel::test
