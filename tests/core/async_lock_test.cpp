/*
 * Checks that the lock runs its tasks strictly in the order of the run() calls, and that an
 * exception reaches only the caller of the task that threw it.
 */
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "errors/errors.h"
#include "core/async_lock.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(AsyncLock, TasksRunOneAfterAnotherAndAFailureDoesNotBlockTheRest) {
    AsyncLock lock;
    std::vector<QString> log;
    std::function<QCoro::Task<int>()> slow = [&]() -> QCoro::Task<int> {
        log.push_back("slow begins");
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(50ms);
        co_await timer;
        log.push_back("slow ends");
        co_return 1;
    };
    std::function<QCoro::Task<int>()> failing = [&]() -> QCoro::Task<int> {
        log.push_back("failing");
        throw AppError("no");
        // Never reached, but it makes the lambda a coroutine, so the exception is kept in the task
        // instead of leaving the call.
        co_return 0;
    };
    std::function<QCoro::Task<int>()> quick = [&]() -> QCoro::Task<int> {
        log.push_back("quick");
        co_return 3;
    };
    auto first = lock.run(slow);
    auto second = lock.run(failing);
    auto third = lock.run(quick);
    EXPECT_EQ(log, std::vector<QString>{"slow begins"});  // the others wait their turn
    // Waiting for the last task drives the two before it to their end; their results stay in their
    // tasks until fetched below.
    EXPECT_EQ(test::runTask(std::move(third)), 3);
    EXPECT_EQ(log, (std::vector<QString>{"slow begins", "slow ends", "failing", "quick"}));
    EXPECT_EQ(test::runTask(std::move(first)), 1);
    EXPECT_THROW(test::runTask(std::move(second)), AppError);
}
