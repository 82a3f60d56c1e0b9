/*
 * Checks the log path from commonPrint() to stderr and an attached sink, then the Log and Result
 * records and the bounded FixedList. A logged line gets the [APP] prefix, goes to the console and,
 * once a sink is set, also arrives there as a Log, on the application thread even when a worker
 * wrote it. commonPrint() is shared between tests, so a test that sets a sink must clear it again.
 * The FixedList tests compare instances with separately kept vectors and count copies to limit the
 * cost of an add.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include "common/fixed_list.h"
#include "common/log.h"
#include "common/result.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {
// Checks only the shape, down to whole seconds, since the tests cannot know the exact time of a
// line.
const QRegularExpression kDateTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));

// Collects the sink's lines for the span of a test. The callback holds this, so the destructor
// must detach it, and it does so even when an ASSERT leaves the test early; a sink left behind
// would write into a dead object.
class AttachedSink {
public:
    AttachedSink() {
        commonPrint().setAttachedSink([this](const Log& l) { lines.push_back(l); });
    }
    ~AttachedSink() { commonPrint().setAttachedSink(nullptr); }
    std::vector<Log> lines;
};
}  // namespace

TEST(CommonPrint, BeforeAttachOnlyTheConsoleSeesTheLine) {
    testing::internal::CaptureStderr();
    commonPrint().log(QStringLiteral("x"), LogLevel::warning);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "[APP] x\n");
    // Holds only while no earlier test has left a sink attached.
    EXPECT_FALSE(commonPrint().isAttached());
}

TEST(CommonPrint, AfterAttachTheLineAlsoReachesTheInAppList) {
    AttachedSink sink;
    testing::internal::CaptureStderr();
    commonPrint().log(QStringLiteral("x"), LogLevel::warning);
    commonPrint().log(QStringLiteral("y"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[APP] x\n[APP] y\n");
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].payload, "[APP] x");
    EXPECT_EQ(sink.lines[0].logLevel, LogLevel::warning);
    EXPECT_TRUE(kDateTime.match(sink.lines[0].dateTime).hasMatch()) << sink.lines[0].dateTime.toStdString();
    EXPECT_EQ(sink.lines[1].logLevel, LogLevel::info);
}

TEST(CommonPrint, ALineLoggedOnAWorkerReachesTheListOnTheApplicationThread) {
    std::vector<QThread*> sinkThreads;
    commonPrint().setAttachedSink([&](const Log&) { sinkThreads.push_back(QThread::currentThread()); });
    std::thread worker([] { commonPrint().log(QStringLiteral("from a worker"), LogLevel::warning); });
    worker.join();
    // Joining the worker does not prove delivery: the sink runs on the application thread, so the
    // test waits until it has been called.
    EXPECT_TRUE(test::waitUntil([&] { return !sinkThreads.empty(); }));
    // Detached before the assertion below, which may return early while the sink still refers to a
    // local vector.
    commonPrint().setAttachedSink(nullptr);
    ASSERT_EQ(sinkThreads.size(), 1u);
    EXPECT_EQ(sinkThreads[0], QCoreApplication::instance()->thread());
}

TEST(LogRecord, ReadsTheCoresKeysAndStampsTheTimeOfReading) {
    // The given dateTime is ignored in favour of the time of reading, and the missing LogLevel
    // falls back to info.
    const Log log = Log::fromJson(Json::parse(R"({"Payload": "p", "dateTime": "1999-01-01 00:00:00"})"));
    EXPECT_EQ(log.logLevel, LogLevel::info);
    EXPECT_EQ(log.payload, "p");
    EXPECT_NE(log.dateTime, "1999-01-01 00:00:00");
    EXPECT_TRUE(kDateTime.match(log.dateTime).hasMatch());

    EXPECT_EQ(Log::fromJson(Json::parse(R"({"LogLevel": "error", "Payload": null})")).payload, "");
    EXPECT_THROW(Log::fromJson(Json::parse(R"({"LogLevel": "verbose"})")), FormatError);
    EXPECT_THROW(Log::fromJson(Json::parse(R"({"Payload": 3})")), FormatError);
}

TEST(LogRecord, TextFormIsTheExportLine) {
    const Log log{LogLevel::warning, "[APP] hello", "2025-01-31 08:05:09"};
    EXPECT_EQ(log.toString(), "Log(logLevel: LogLevel.warning, payload: [APP] hello, dateTime: 2025-01-31 08:05:09)");
    EXPECT_EQ(dumpJson(log.toJson()), R"({"LogLevel":"warning","Payload":"[APP] hello","dateTime":"2025-01-31 08:05:09"})");
}

TEST(ResultRecord, TextFormAndEquality) {
    EXPECT_EQ(Result<bool>::success(true).toString(), "Result<bool>(data: true, type: ResultType.success, message: )");
    EXPECT_EQ(Result<QString>::error("boom").toString(), "Result<String>(data: null, type: ResultType.error, message: boom)");
    EXPECT_EQ(Result<std::vector<int>>::success({1, 2}), Result<std::vector<int>>::success({1, 2}));
    EXPECT_NE(Result<int>::success(1), Result<int>::success(2));
}

TEST(FixedListTest, KeepsTheNewestItems) {
    FixedList<int> list(3);
    for (int i = 1; i <= 5; ++i) list.add(i);
    EXPECT_EQ(list.list(), (std::vector<int>{3, 4, 5}));

    std::vector<int> storage = {1, 2, 3};
    FixedList<int> over(2, std::move(storage));
    // A starting vector longer than the bound loses its oldest items at construction.
    EXPECT_EQ(over.list(), (std::vector<int>{2, 3}));

    // A bound of 0 means no limit.
    FixedList<int> unbounded(0);
    for (int i = 0; i < 2000; ++i) unbounded.add(i);
    EXPECT_EQ(unbounded.size(), 2000u);
}

TEST(FixedListTest, ListIsASnapshotAndWithAddedIsANewInstance) {
    auto first = std::make_shared<const FixedList<int>>(2, std::vector<int>{1});
    const auto snapshot = first->list();
    const auto second = first->withAdded(2);
    const auto third = second->withAdded(3);
    EXPECT_EQ(snapshot, (std::vector<int>{1}));
    EXPECT_EQ(first->list(), (std::vector<int>{1}));
    EXPECT_EQ(third->list(), (std::vector<int>{2, 3}));
    EXPECT_NE(first.get(), second.get());
}

// Instances share one buffer: every instance must keep showing exactly its
// own items, whichever of them grows, for any bound and any number of adds.
TEST(FixedListTest, EveryInstanceKeepsItsOwnItemsWhileOthersGrow) {
    for (const int bound : {0, 1, 3, 1000}) {
        // published[n] and expected[n] both stand for the list after n adds, starting with the
        // empty one at index 0. Keeping every instance alive is what lets later adds disturb an
        // earlier one, if sharing were wrong.
        std::vector<SharedFixedList<int>> published{std::make_shared<const FixedList<int>>(bound)};
        std::vector<std::vector<int>> expected{{}};
        for (int i = 0; i < 2600; ++i) {
            published.push_back(published.back()->withAdded(i));
            std::vector<int> items = expected.back();
            items.push_back(i);
            // The plain model of the bound: drop the oldest item once the vector is one too long.
            if (bound != 0 && int(items.size()) > bound) items.erase(items.begin());
            expected.push_back(items);
        }
        // Adding to an older instance forks it: the newer ones stay as they were.
        const auto fork = published[5]->withAdded(-1);
        // With a bound of 3, instance 5 holds 2, 3, 4, so its fork must hold 3, 4, -1, while
        // instance 6 still ends in 5.
        std::vector<int> forked = expected[5];
        forked.push_back(-1);
        if (bound != 0 && int(forked.size()) > bound) forked.erase(forked.begin());
        EXPECT_EQ(fork->list(), forked) << "bound " << bound;
        // A step of 97 samples 27 of the 2601 instances, which keeps the full comparisons
        // affordable; the newest is compared after the loop.
        for (std::size_t n = 0; n < published.size(); n += 97) {
            const auto& list = *published[n];
            ASSERT_EQ(list.list(), expected[n]) << "bound " << bound << ", after " << n << " adds";
            ASSERT_EQ(list.size(), expected[n].size());
            if (!list.empty()) {
                EXPECT_EQ(list[list.size() - 1], expected[n].back());
            }
            EXPECT_EQ(list.maxLength(), bound);
        }
        EXPECT_EQ(published.back()->list(), expected.back()) << "bound " << bound;
    }
}

namespace {
// An item that counts its copies.
struct Counted {
    // Counts over all instances. The defaulted moves leave it alone, so only real copies add to
    // it.
    static inline int copies = 0;
    int value = 0;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted& other) : value(other.value) { ++copies; }
    Counted(Counted&&) = default;
    Counted& operator=(const Counted& other) {
        value = other.value;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) = default;
};
}  // namespace

TEST(FixedListTest, AddingCostsTheSameHoweverLongTheList) {
    // 1000 items, as the logs and the connections keep: an add copies no
    // more than a few items on average (the buffer holds twice the bound).
    SharedFixedList<Counted> list = std::make_shared<const FixedList<Counted>>(1000);
    for (int i = 0; i < 10000; ++i) list = list->withAdded(Counted(i));
    // Copying the whole list on each add would take over nine million copies; this allows two per
    // add on average.
    EXPECT_LE(Counted::copies, 2 * 10000);
    EXPECT_EQ(list->size(), 1000u);
    // 10000 adds under a bound of 1000 leave the values 9000 to 9999.
    EXPECT_EQ((*list)[0].value, 9000);
    EXPECT_EQ(list->items().back().value, 9999);

    // Clearing the copy must not reach the items that list still shows.
    FixedList<Counted> cleared = list->copyWith();
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(list->size(), 1000u);
}
