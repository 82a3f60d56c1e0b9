/*
 * Checks how delay tests are batched, ordered and stored, using ports that all work on one shared
 * FakeCore. Each request is a coroutine that counts itself in, sleeps briefly and counts itself
 * out, while stored delays and sort bumps are logged in the same place. The sleeps are real timers
 * on the event loop, so the checks rest on counts and order, not on exact durations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QCoroTimer>

#include "support/test_support.h"
#include "views/proxies/delay_test.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// A core that answers each test after a few milliseconds and records how many
// tests were in flight at once.
struct FakeCore {
    int inFlight = 0;
    int maxInFlight = 0;
    int started = 0;
    int completed = 0;
    int sortBumps = 0;
    // -1 means "has not happened", which a count of 0 completed tests could not be told from.
    int completedAtSortBump = -1;
    int completedAtFirstStartOfBatch2 = -1;
    std::vector<Delay> stored;
    QString failing;  // a name whose test raises
    bool holdLaterBatches = false;  // tests after the first hundred wait for release
};

// Takes its arguments by value: the coroutine then holds its own share of the core, which matters
// when the caller's wait ends early by an exception while tests are still running.
QCoro::Task<Delay> fakeDelay(std::shared_ptr<FakeCore> core, QString url, QString name) {
    ++core->started;
    // Start number 101 is the first that does not fit the first hundred. The completed count at
    // this moment shows whether the whole batch was waited for.
    if (core->started == 101) core->completedAtFirstStartOfBatch2 = core->completed;
    ++core->inFlight;
    core->maxInFlight = std::max(core->maxInFlight, core->inFlight);
    // Kept before the sleep, since started goes on growing meanwhile. It also varies the sleep
    // from 1 to 3 ms, so tests do not finish in the order they began: number 2 sleeps 3 ms, number
    // 3 only 1.
    const int number = core->started;
    co_await QCoro::sleepFor(std::chrono::milliseconds(1 + number % 3));
    while (number > 100 && core->holdLaterBatches) co_await QCoro::sleepFor(1ms);
    --core->inFlight;
    ++core->completed;
    // Raised after the counters are updated, so a failed test counts as completed and no longer in
    // flight.
    if (name == core->failing) throw std::runtime_error("the link broke");
    // At least 40, so a result cannot be mistaken for the 0 that marks a running test; "node-5"
    // gives 46.
    co_return Delay{name, url, 40 + int(name.size())};
}

DelayTestPorts fakePorts(const std::shared_ptr<FakeCore>& core,
                         std::function<SelectedProxyState(const QString&)> resolve = {}) {
    DelayTestPorts ports;
    ports.getDelay = [core](QString url, QString name) { return fakeDelay(core, std::move(url), std::move(name)); };
    ports.setDelay = [core](const Delay& delay) { core->stored.push_back(delay); };
    ports.addSortNum = [core] {
        ++core->sortBumps;
        core->completedAtSortBump = core->completed;
    };
    // By default a name leads to itself, with no group and no address of its own.
    ports.resolve = resolve ? std::move(resolve)
                            : [](const QString& name) { return SelectedProxyState{name, false, std::nullopt}; };
    ports.realTestUrl = [](const std::optional<QString>& url) {
        return url && !url->trimmed().isEmpty() ? url->trimmed() : QStringLiteral("http://app.test/generate_204");
    };
    return ports;
}

std::vector<Proxy> proxies(int count) {
    std::vector<Proxy> out;
    for (int i = 0; i < count; ++i) out.push_back(Proxy{QStringLiteral("node-%1").arg(i), "ss", std::nullopt});
    return out;
}

}  // namespace

TEST(DelayTest, AtMostOneHundredInFlightBatchAfterBatchThenOneSortBump) {
    // The sizes sit on both sides of the limit of one hundred, with larger lists for several
    // batches.
    for (int count : {1, 99, 100, 101, 250, 5000}) {
        auto core = std::make_shared<FakeCore>();
        test::runTask(delayTest(fakePorts(core), proxies(count), std::nullopt));
        EXPECT_EQ(core->completed, count) << count;
        EXPECT_LE(core->maxInFlight, 100) << count;
        // Equality shows the batch is filled as well as limited: 99 proxies all run together, and
        // 250 reach 100.
        EXPECT_EQ(core->maxInFlight, std::min(count, 100)) << count;
        if (count > 100) {
            // A sliding window would pass the limit check but fail here, since it would start
            // number 101 as soon as one test ended, with fewer than 100 completed.
            EXPECT_EQ(core->completedAtFirstStartOfBatch2, 100) << count;  // the next batch waits
        }
        EXPECT_EQ(core->sortBumps, 1) << count;
        EXPECT_EQ(core->completedAtSortBump, count) << count;  // …after the last test
        // Each proxy: "running" first, then its result.
        ASSERT_EQ(int(core->stored.size()), 2 * count) << count;
        int running = 0;
        for (const Delay& d : core->stored) running += d.value == 0 ? 1 : 0;
        EXPECT_EQ(running, count);
        EXPECT_EQ(core->stored.front().value, 0);
        EXPECT_EQ(core->stored.front().url, "http://app.test/generate_204");
    }
}

// No test is started, yet the bump comes once, as after a full run.
TEST(DelayTest, AnEmptyListTestsNothingAndStillBumpsTheSortCounter) {
    auto core = std::make_shared<FakeCore>();
    test::runTask(delayTest(fakePorts(core), {}, QString("http://group.test")));
    EXPECT_EQ(core->started, 0);
    EXPECT_EQ(core->sortBumps, 1);
}

TEST(DelayTest, AFailureEndsTheWaitAfterItsBatchAndTheRestGoesOn) {
    auto core = std::make_shared<FakeCore>();
    core->failing = "node-5";
    // Holds the second batch in its wait loop, so the completed count stays at exactly 100 when
    // the exception arrives. Without it some of those tests might already have ended.
    core->holdLaterBatches = true;
    EXPECT_THROW(test::runTask(delayTest(fakePorts(core), proxies(250), std::nullopt)), std::runtime_error);
    EXPECT_EQ(core->completed, 100);  // its batch ended, the next one has begun
    EXPECT_GT(core->started, 100);
    core->holdLaterBatches = false;
    // Nobody awaits the run any more, but the remaining 150 tests must still finish once released.
    ASSERT_TRUE(test::waitUntil([&] { return core->completed == 250; }));
    EXPECT_LE(core->maxInFlight, 100);
    // Gives a late sort bump time to show up before its absence is checked.
    test::spinFor(20ms);
    EXPECT_EQ(core->sortBumps, 0);
    // Every other result is still stored.
    int results = 0;
    for (const Delay& d : core->stored) results += d.value != 0 ? 1 : 0;
    // 250 tests less the one that raised; that one leaves no non-zero entry.
    EXPECT_EQ(results, 249);
}

TEST(DelayTest, OneProxyIsTestedUnderTheTargetItLeadsTo) {
    struct Case {
        SelectedProxyState resolved;
        std::optional<QString> cardUrl;
        QString name;  // tested and stored under
        QString url;
    };
    for (const auto& c : std::vector<Case>{
             // a plain proxy: the card's group URL, else the app's
             {{"HK-01", false, std::nullopt}, QString("http://group.test"), "HK-01", "http://group.test"},
             {{"HK-01", false, std::nullopt}, std::nullopt, "HK-01", "http://app.test/generate_204"},
             {{"HK-01", false, std::nullopt}, QString("  "), "HK-01", "http://app.test/generate_204"},
             // a selector group: its final proxy under the last group's URL
             {{"JP-02", false, QString("http://last.test")}, QString("http://group.test"), "JP-02", "http://last.test"},
             // …and when that group has none, the card's URL
             {{"JP-02", false, QString(" ")}, QString("http://group.test"), "JP-02", "http://group.test"},
             // a group without a current choice: tested as itself
             {{"Auto", true, std::nullopt}, std::nullopt, "Auto", "http://app.test/generate_204"},
         }) {
        auto core = std::make_shared<FakeCore>();
        const SelectedProxyState resolved = c.resolved;
        // The proxy passed in is called "card", so a result stored under that name would show that
        // the resolved target was ignored.
        test::runTask(proxyDelayTest(fakePorts(core, [resolved](const QString&) { return resolved; }),
                                     Proxy{"card", "Selector", std::nullopt}, c.cardUrl));
        ASSERT_EQ(core->stored.size(), 2u) << c.name.toStdString();
        // The running mark already carries the resolved name and address, so it and the result
        // belong to the same entry.
        EXPECT_EQ(core->stored[0], (Delay{c.name, c.url, 0}));
        EXPECT_EQ(core->stored[1].name, c.name);
        EXPECT_EQ(core->stored[1].url, c.url);
        // A missing value is read as 0 and fails like a test that is still running.
        EXPECT_GT(core->stored[1].value.value_or(0), 0);
    }
}

TEST(DelayTest, AProxyWithoutANameIsNotTested) {
    auto core = std::make_shared<FakeCore>();
    test::runTask(proxyDelayTest(fakePorts(core), Proxy{"", "ss", std::nullopt}, std::nullopt));
    EXPECT_EQ(core->started, 0);
    // Not even a running mark is stored, which would otherwise stay behind under an empty name.
    EXPECT_TRUE(core->stored.empty());
}
