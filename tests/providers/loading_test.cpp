/*
 * Checks that a Loading flag, once started, stays up for at least timings().loadingMinimum even
 * when stop() comes sooner. An early stop is put off until that time has passed; a later one takes
 * effect at once. The tests run in real time, with waits chosen around the 100 ms that
 * ShortMinimum sets.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/timings.h"
#include "providers/loading.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
// Restores the global minimum on scope exit, even when an ASSERT returns early.
struct ShortMinimum {
    Millis saved = timings().loadingMinimum;
    ShortMinimum() { timings().loadingMinimum = 100ms; }
    ~ShortMinimum() { timings().loadingMinimum = saved; }
};
}  // namespace

TEST(LoadingTest, StaysUpForTheMinimumAfterItsStart) {
    ShortMinimum minimum;
    Loading loading;
    QElapsedTimer clock;
    clock.start();
    loading.start();
    EXPECT_TRUE(loading.get());
    test::spinFor(20ms);
    loading.stop();
    EXPECT_TRUE(loading.get());
    ASSERT_TRUE(test::waitUntil([&] { return !loading.get(); }));
    EXPECT_GE(clock.elapsed(), 95);
}

TEST(LoadingTest, ASecondStartKeepsItRaisedUntilItsOwnMinimum) {
    ShortMinimum minimum;
    Loading loading;
    QElapsedTimer clock;
    clock.start();
    loading.start();
    test::spinFor(20ms);
    loading.stop();  // would come down at 100 ms
    test::spinFor(30ms);
    loading.start();  // at ~50 ms: cancels that stop
    test::spinFor(80ms);
    EXPECT_TRUE(loading.get());  // 130 ms: the first stop did not act
    loading.stop();
    ASSERT_TRUE(test::waitUntil([&] { return !loading.get(); }));
    // The minimum counts from the second start: about 50 + 100 = 150 ms, less 5 ms of slack.
    EXPECT_GE(clock.elapsed(), 145);
}

TEST(LoadingTest, StopWithoutStartAndAfterTheMinimumActAtOnce) {
    ShortMinimum minimum;
    Loading idle;
    idle.stop();
    EXPECT_FALSE(idle.get());
    Loading late;
    late.start();
    test::spinFor(110ms);
    late.stop();
    EXPECT_FALSE(late.get());
}
