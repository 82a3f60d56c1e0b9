/*
 * Exercises DatabaseWorker with small throwaway tables: where jobs run, in which order, what a
 * failure undoes and when watchers are told. Jobs are functions that receive the Connection; read
 * and write return tasks, and test::runTask waits for one and passes on its result or its
 * exception. A write also names the tables it touches, and those names decide which watchers query
 * again. Jobs capture the test's local variables by reference, so a task has to finish before
 * those variables go away.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "database/database_worker.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::db;

namespace {
QString freshWorkerPath(const char* name) {
    const QString path = test::tempRoot() + "/" + name + ".sqlite";
    QFile::remove(path);  // a repeated run starts over
    return path;
}

// IF NOT EXISTS lets this opener also run on a file that already holds the table.
Opener simpleSchema() {
    return [](Connection& c) { c.exec("CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"); };
}
}  // namespace

TEST(DatabaseWorkerTest, JobsRunOffTheCallersThreadInQueueOrder) {
    DatabaseWorker db(freshWorkerPath("order"), simpleSchema());
    std::vector<int> order;
    QThread* caller = QThread::currentThread();
    QThread* worker = nullptr;
    auto first = [&](Connection& c) {
        worker = QThread::currentThread();
        c.execute("INSERT INTO items (id, name) VALUES (?, ?)", {qint64(1), QStringLiteral("a")});
        order.push_back(1);
    };
    auto second = [&](Connection& c) {
        order.push_back(2);
        return c.query("SELECT name FROM items").size();
    };
    // Both jobs are requested before either is waited for, so the order 1, 2 comes from the queue
    // and not from the waiting. The read sees one row only if the insert was done before it.
    auto w = db.write({"items"}, first);
    auto r = db.read(second);
    test::runTask(std::move(w));
    EXPECT_EQ(test::runTask(std::move(r)), 1u);
    // order and worker are filled on the worker's thread without a lock; reading them here relies
    // on both tasks having finished.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(worker, caller);
}

TEST(DatabaseWorkerTest, AFailedWriteChangesNothingAndReachesTheCaller) {
    DatabaseWorker db(freshWorkerPath("rollback"), simpleSchema());
    auto failing = [](Connection& c) {
        // This insert is valid by itself. It still has to disappear, because the whole write is
        // one transaction and the second insert breaks it.
        c.execute("INSERT INTO items (id, name) VALUES (1, 'a')");
        c.execute("INSERT INTO items (id, name) VALUES (2, NULL)");  // NOT NULL fails
    };
    EXPECT_THROW(test::runTask(db.write({"items"}, failing)), SqlError);
    auto count = [](Connection& c) { return c.query("SELECT * FROM items").size(); };
    EXPECT_EQ(test::runTask(db.read(count)), 0u);
}

TEST(DatabaseWorkerTest, WatchersRunAgainAfterCommittedWritesToTheirTables) {
    DatabaseWorker db(freshWorkerPath("watch"), [](Connection& c) {
        c.exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
               "CREATE TABLE other (id INTEGER PRIMARY KEY)");
    });
    std::vector<std::size_t> seen;
    std::function<std::size_t(Connection&)> query = [](Connection& c) { return c.query("SELECT * FROM items").size(); };
    // The first result arrives without any write, so the watcher begins with the state at the time
    // of subscribing. sub must be kept: resetting it ends the watch.
    auto sub = db.watch<std::size_t>({"items"}, query, [&](const std::size_t& n) { seen.push_back(n); });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], 0u);

    test::runTask(db.write({"other"}, [](Connection& c) { c.execute("INSERT INTO other VALUES (1)"); }));
    auto failing = [](Connection& c) {
        // The row does go in before the throw, so this checks that a rollback sends no notice, not
        // merely that nothing was written.
        c.execute("INSERT INTO items VALUES (5, 'x')");
        throw AppError("abandoned");
    };
    EXPECT_THROW(test::runTask(db.write({"items"}, failing)), AppError);
    // Nothing signals that a callback did not happen, so the test allows a short time for a wrong
    // one to show up.
    test::spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(seen.size(), 1u);  // neither another table nor a rolled-back write

    test::runTask(db.write({"items"}, [](Connection& c) { c.execute("INSERT INTO items VALUES (1, 'a')"); }));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    // One row, not two: row 5 from the abandoned write is not counted.
    EXPECT_EQ(seen[1], 1u);

    sub.reset();
    test::runTask(db.write({"items"}, [](Connection& c) { c.execute("INSERT INTO items VALUES (2, 'b')"); }));
    test::spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(DatabaseWorkerTest, AFileThatIsNotADatabaseIsRefusedAndKept) {
    const QString path = freshWorkerPath("not-a-db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of x carry no SQLite header, so the file cannot be taken for a database.
        f.write(QByteArray(4096, 'x'));
    }
    int openerRuns = 0;
    // Constructing the worker does not throw; the error reaches the caller through the first job.
    // The opener never runs, so no schema is written over a foreign file.
    DatabaseWorker db(path, [&](Connection&) { ++openerRuns; });
    auto probe = [](Connection& c) { return c.userVersion(); };
    EXPECT_THROW(test::runTask(db.read(probe)), SqlError);
    EXPECT_THROW(test::runTask(db.read(probe)), SqlError);  // the error is remembered
    EXPECT_EQ(openerRuns, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
}

TEST(DatabaseWorkerTest, NestedTransactionsAreSavepoints) {
    DatabaseWorker db(freshWorkerPath("nested"), simpleSchema());
    auto job = [](Connection& c) {
        c.execute("INSERT INTO items VALUES (1, 'kept')");
        try {
            // The write is already a transaction, so this inner one can be undone alone. The
            // exception is caught inside the job; if it left the job, row 1 would be rolled back
            // too. What remains is row 1, hence a count of 1.
            c.transaction([&] {
                c.execute("INSERT INTO items VALUES (2, 'dropped')");
                throw AppError("inner");
            });
        } catch (const AppError&) {
        }
        return c.query("SELECT id FROM items").size();
    };
    EXPECT_EQ(test::runTask(db.write({"items"}, job)), 1u);
}
