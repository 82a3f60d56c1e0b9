/*
 * Runs four callbacks through a DeadlineQueue, one of them added from inside another, and checks
 * their order and that the delayed ones do not run early.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/deadline_queue.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(DeadlineQueue, CallbacksRunInDueOrderAndNeverEarly) {
    QElapsedTimer clock;
    clock.start();  // before the queue's own clock, so it never reads less
    DeadlineQueue queue;
    std::vector<std::pair<int, qint64>> ran;
    // Copies the number, because the returned callback outlives the parameter.
    const auto note = [&](int which) { return [&, which] { ran.emplace_back(which, clock.elapsed()); }; };
    queue.runAfter(150ms, note(3));
    queue.runAfter(50ms, note(1));
    queue.runAfter(100ms, [&, note] {
        ran.emplace_back(2, clock.elapsed());
        queue.runAfter(0ms, note(4));  // added while running: still runs, after the others due
    });
    ASSERT_TRUE(test::waitUntil([&] { return ran.size() == 4; }, 2s));
    EXPECT_EQ(ran[0].first, 1);
    EXPECT_EQ(ran[1].first, 2);
    // Callback 4 is due at about 100 ms, when it is added, and so comes before 3, which is due at
    // 150 ms.
    EXPECT_EQ(ran[2].first, 4);
    EXPECT_EQ(ran[3].first, 3);
    EXPECT_GE(ran[0].second, 50);
    EXPECT_GE(ran[1].second, 100);
    EXPECT_GE(ran[3].second, 150);
    EXPECT_EQ(queue.size(), 0u);
}
