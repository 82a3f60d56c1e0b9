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

TEST(NoticeQueueTest, EqualNoticesFoldAndTheOldestAreDroppedPastTheLimit) {
    ShortNotices shortNotices;
    timings().noticeDuration = 5s;
    NoticeQueue queue;
    testing::internal::CaptureStderr();
    queue.message("shown");
    // A core logging the same errors over and over: each waits once.
    for (int i = 0; i < 1000; ++i) {
        queue.message("disk full");
        queue.message("no route");
    }
    EXPECT_EQ(queue.waiting(), 2u);
    // With an action it is another notice; the same action folds again.
    auto undo = std::make_shared<const std::function<void()>>([] {});
    queue.message("disk full", MessageAction{"Undo", undo});
    queue.message("disk full", MessageAction{"Undo", undo});
    EXPECT_EQ(queue.waiting(), 3u);

    // Past the limit the oldest waiting ones go; the newest are kept in order.
    for (std::size_t i = 0; i < NoticeQueue::kMaxWaiting + 5; ++i) queue.message(QStringLiteral("distinct %1").arg(i));
    EXPECT_EQ(queue.waiting(), NoticeQueue::kMaxWaiting);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("[APP] message: no route\n"), std::string::npos);  // every notice is still logged

    std::vector<QString> seen;
    while (!queue.shown().get().empty()) {
        seen.push_back(shownText(queue));
        queue.cancelMessage(queue.shown().get().back().id);
    }
    ASSERT_EQ(seen.size(), NoticeQueue::kMaxWaiting + 1);
    EXPECT_EQ(seen.front(), "shown");
    EXPECT_EQ(seen[1], "distinct 5");
    EXPECT_EQ(seen.back(), QStringLiteral("distinct %1").arg(NoticeQueue::kMaxWaiting + 4));
}

// A notice stays up as long as its text takes to read: the standard time for
// a short one, more for a long one, but never without end.
TEST(NoticeQueueTest, ALongNoticeStaysUpLongEnoughToBeRead) {
    ShortNotices shortNotices;
    const std::pair<qsizetype, int> cases[] = {{0, 1}, {1, 1}, {60, 1}, {61, 2}, {330, 6}, {100000, 8}};
    for (const auto& [length, durations] : cases)
        EXPECT_EQ(CommonMessage::readingTime(QString(length, u'x')), timings().noticeDuration * durations) << length;

    NoticeQueue queue;
    QElapsedTimer clock;
    clock.start();
    queue.message(QString(330, u'x'));
    queue.message("next");
    ASSERT_TRUE(test::waitUntil([&] { return shownText(queue) == "next"; }));
    EXPECT_GE(clock.elapsed(), 6 * 60 * 9 / 10);  // a coarse timer may end 5 % early
}
