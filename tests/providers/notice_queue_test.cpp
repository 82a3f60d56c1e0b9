#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/timings.h"
#include "providers/notice_queue.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
struct ShortNotices {
    Millis saved = timings().noticeDuration;
    ShortNotices() { timings().noticeDuration = 60ms; }
    ~ShortNotices() { timings().noticeDuration = saved; }
};

QString shownText(const NoticeQueue& q) { return q.shown().get().empty() ? QString() : q.shown().get().back().text; }
}  // namespace

TEST(NoticeQueueTest, OneAtATimeInOrderEachLoggedWhenSent) {
    ShortNotices shortNotices;
    NoticeQueue queue;
    testing::internal::CaptureStderr();
    queue.message("one");
    queue.message("two");
    queue.message("three");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[APP] message: one\n[APP] message: two\n[APP] message: three\n");
    EXPECT_EQ(shownText(queue), "one");
    EXPECT_EQ(queue.waiting(), 2u);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(test::waitUntil([&] { return shownText(queue) == "two"; }));
    EXPECT_GE(clock.elapsed(), 50);
    ASSERT_TRUE(test::waitUntil([&] { return shownText(queue) == "three"; }));
    ASSERT_TRUE(test::waitUntil([&] { return queue.shown().get().empty(); }));
}

TEST(NoticeQueueTest, DismissingShowsTheNextAtOnce) {
    ShortNotices shortNotices;
    timings().noticeDuration = 5s;
    NoticeQueue queue;
    queue.message("a");
    queue.message("b");
    queue.cancelMessage(queue.shown().get().back().id);
    EXPECT_EQ(shownText(queue), "b");
    queue.cancelMessage("no-such-id");
    EXPECT_EQ(shownText(queue), "b");
}

TEST(NoticeQueueTest, AnActionRemovesTheNoticeThenRunsOnce) {
    ShortNotices shortNotices;
    NoticeQueue queue;
    int runs = 0;
    bool shownWhenRun = true;
    auto action = std::make_shared<const std::function<void()>>([&] {
        ++runs;
        shownWhenRun = !queue.shown().get().empty();
    });
    queue.message("undo?", MessageAction{"Undo", action});
    queue.triggerAction(queue.shown().get().back().id);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shownWhenRun);
    test::spinFor(100ms);  // its timer must not fire afterwards
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(queue.shown().get().empty());
}

TEST(NoticeQueueTest, NothingFiresAfterTheQueueIsGone) {
    ShortNotices shortNotices;
    auto queue = std::make_unique<NoticeQueue>();
    queue->message("x");
    queue->message("y");
    queue.reset();
    test::spinFor(100ms);  // would crash if a timer outlived its queue
}
