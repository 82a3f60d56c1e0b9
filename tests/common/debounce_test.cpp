/*
 * Checks the two ways of thinning out repeated calls. A Debouncer restarts its wait with each call
 * under a tag and runs the last function; a Throttler keeps the first and drops the others until
 * its timer ends. Tags separate independent waits, and both classes depend on the event loop, so
 * the tests spin it to let timers fire.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/debounce.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(DebouncerTest, RunsOnceAfterTheLastCallWithItsArguments) {
    Debouncer d;
    std::vector<int> runs;
    QElapsedTimer clock;
    clock.start();
    qint64 lastCallAt = 0;
    qint64 ranAt = 0;
    for (int i = 1; i <= 3; ++i) {
        lastCallAt = clock.elapsed();
        d.call(FunctionTag::savePreferences, [&, i] { runs.push_back(i); ranAt = clock.elapsed(); }, 60ms);
        // Shorter than the 60 ms wait, so each call replaces the one before it. The calls fall at
        // about 0, 15 and 30 ms, and the run at about 90 ms.
        test::spinFor(15ms);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !runs.empty(); }));
    // Longer than one full wait, so a second run would show up in the list.
    test::spinFor(80ms);
    EXPECT_EQ(runs, (std::vector<int>{3}));
    EXPECT_GE(ranAt - lastCallAt, 58);  // millisecond rounding of the two readings
    EXPECT_FALSE(d.isPending(FunctionTag::savePreferences));
}

TEST(DebouncerTest, TagsAreIndependentAndCancelDropsTheRun) {
    Debouncer d;
    int a = 0, b = 0, c = 0;
    d.call(FunctionTag::updateConfig, [&] { ++a; }, 20ms);
    // A tag may also be a plain string; it waits beside the enum tags without touching them.
    d.call(QStringLiteral("editor.addProxy"), [&] { ++b; }, 20ms);
    d.call(FunctionTag::applyProfile, [&] { ++c; }, 20ms);
    d.cancel(FunctionTag::applyProfile);
    ASSERT_TRUE(test::waitUntil([&] { return a == 1 && b == 1; }));
    test::spinFor(40ms);
    EXPECT_EQ(c, 0);
}

// The exit hands a waiting save over at once: it runs now, once, with the last call's arguments.
TEST(DebouncerTest, FlushRunsTheWaitingCallNowAndOnlyOnce) {
    Debouncer d;
    std::vector<int> runs;
    // Five seconds is far longer than the test takes, so a run seen here comes from flush and not
    // from the timer.
    d.call(FunctionTag::savePreferences, [&] { runs.push_back(1); }, 5s);
    d.call(FunctionTag::savePreferences, [&] { runs.push_back(2); }, 5s);
    d.flush(FunctionTag::savePreferences);
    EXPECT_EQ(runs, (std::vector<int>{2}));
    EXPECT_FALSE(d.isPending(FunctionTag::savePreferences));
    d.flush(FunctionTag::savePreferences);  // nothing waits any more
    d.flush(FunctionTag::autoLaunch);
    EXPECT_EQ(runs, (std::vector<int>{2}));

    // A call made by the flushed function waits anew.
    d.call(FunctionTag::autoLaunch, [&] { d.call(FunctionTag::autoLaunch, [&] { runs.push_back(4); }, 20ms); }, 5s);
    d.flush(FunctionTag::autoLaunch);
    EXPECT_TRUE(d.isPending(FunctionTag::autoLaunch));
    // The list already holds the 2 from the first flush, so size 2 means the inner call has run.
    ASSERT_TRUE(test::waitUntil([&] { return runs.size() == 2; }));
    EXPECT_EQ(runs.back(), 4);
}

TEST(DebouncerTest, TheDefaultDurationComesFromTheTimings) {
    const auto saved = timings().debounceDefault;
    timings().debounceDefault = 10ms;
    Debouncer d;
    int runs = 0;
    d.call(FunctionTag::changeProxy, [&] { ++runs; });
    EXPECT_TRUE(test::waitUntil([&] { return runs == 1; }, 1s));
    timings().debounceDefault = saved;
}

TEST(ThrottlerTest, DropsCallsWhileItsTimerIsPending) {
    Throttler t;
    int runs = 0;
    EXPECT_FALSE(t.call(FunctionTag::logs, [&] { ++runs; }, 30ms));
    // The result true means the call was dropped. Adding 100 would make a wrongly kept function
    // visible as 100 or 101 instead of 1.
    EXPECT_TRUE(t.call(FunctionTag::logs, [&] { runs += 100; }, 30ms));
    EXPECT_EQ(runs, 0);  // trailing: nothing yet
    ASSERT_TRUE(test::waitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(t.isPending(FunctionTag::logs));
    EXPECT_FALSE(t.call(FunctionTag::logs, [&] { ++runs; }, 30ms));
    ASSERT_TRUE(test::waitUntil([&] { return runs == 2; }));
}

TEST(ThrottlerTest, FireRunsDuringTheCallAndCancelReopensTheTag) {
    Throttler t;
    int runs = 0;
    // The last argument runs the function during the call; the 5 s timer then only blocks the tag,
    // until cancel frees it.
    EXPECT_FALSE(t.call(FunctionTag::renderPause, [&] { ++runs; }, 5s, true));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.call(FunctionTag::renderPause, [&] { ++runs; }, 5s, true));
    EXPECT_EQ(runs, 1);
    t.cancel(FunctionTag::renderPause);
    EXPECT_FALSE(t.call(FunctionTag::renderPause, [&] { ++runs; }, 5s, true));
    EXPECT_EQ(runs, 2);
    t.cancel(FunctionTag::renderPause);
}
