/*
 * Exercises the coroutine helpers for retrying, time limits, unawaited tasks, background work and
 * JSON decoding. test::runTask drives a task to its end and hands back its value or raises its
 * error, which lets plain expectations check asynchronous code. Several tests measure elapsed
 * time, so their bounds leave room for coarse timers. The callables that make the tasks are mostly
 * kept in named variables, because a coroutine lambda reads its captures from the closure object
 * and not from its own frame.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>

#include "common/background.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(Retry, RunsUntilTheConditionFailsOrTheTriesAreUsedUp) {
    int calls = 0;
    std::function<QCoro::Task<int>()> task = [&]() -> QCoro::Task<int> { co_return ++calls; };
    QElapsedTimer clock;
    clock.start();
    const int last = test::runTask(retry<int>(task, [](const int&) { return true; }, 30ms, 3));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(last, 3);
    EXPECT_GE(elapsed, 55);   // two waits between three tries (coarse timers may be 5% early)…
    EXPECT_LT(elapsed, 500);  // …and none after the last

    calls = 0;
    // The condition says whether to try again: 1 < 2 repeats, 2 < 2 stops, so the second value is
    // returned and three of the five tries stay unused.
    EXPECT_EQ(test::runTask(retry<int>(task, [](const int& v) { return v < 2; }, 1ms, 5)), 2);
    EXPECT_EQ(calls, 2);
}

TEST(Retry, NoTriesIsAnErrorAndTaskErrorsEndTheLoop) {
    int calls = 0;
    std::function<QCoro::Task<int>()> task = [&]() -> QCoro::Task<int> { co_return ++calls; };
    EXPECT_THROW(
        {
            try {
                test::runTask(retry<int>(task, [](const int&) { return true; }, 1ms, 0));
            } catch (const AppError& e) {
                EXPECT_EQ(e.message(), "retry error");
                // Thrown on so that the surrounding EXPECT_THROW still sees the error after its
                // message has been checked.
                throw;
            }
        },
        AppError);
    EXPECT_EQ(calls, 0);

    std::function<QCoro::Task<int>()> failing = [&]() -> QCoro::Task<int> {
        ++calls;
        throw AppError("down");
        // Never reached, but it makes the lambda a coroutine. Without it the error would leave the
        // call itself instead of travelling through the task.
        co_return 0;
    };
    EXPECT_THROW(test::runTask(retry<int>(failing, [](const int&) { return true; }, 1ms, 3)), AppError);
    EXPECT_EQ(calls, 1);
}

TEST(WithTimeout, AResultInTimeWinsAndTheCleanUpStillRunsAfterTheLimit) {
    const auto savedCleanUp = timings().timeoutCleanUpDelay;
    // timings() is shared by the whole process, so the old delay is saved first and put back at
    // the end.
    timings().timeoutCleanUpDelay = 30ms;
    QPromise<int> promise;
    promise.start();
    QTimer::singleShot(20, [&] {
        promise.addResult(7);
        promise.finish();
    });
    QElapsedTimer clock;
    clock.start();
    qint64 cleanUpAt = -1;
    // The promise answers after about 20 ms, well inside the 80 ms limit. The clean-up is still
    // due at the limit plus its delay, 80 + 30 = 110 ms, so it cannot have run when the value
    // arrives.
    const int value = test::runTask(withTimeout<int>(promise.future(), [] { return -1; }, 80ms,
                                                     [&] { cleanUpAt = clock.elapsed(); }));
    const qint64 resultAt = clock.elapsed();
    EXPECT_EQ(value, 7);
    EXPECT_LT(resultAt, 80);
    EXPECT_EQ(cleanUpAt, -1);
    ASSERT_TRUE(test::waitUntil([&] { return cleanUpAt >= 0; }));
    // One millisecond below the 110 ms due, for rounding.
    EXPECT_GE(cleanUpAt, 109);
    timings().timeoutCleanUpDelay = savedCleanUp;
}

TEST(WithTimeout, ThePlaceholderStandsInWhenTheLimitPassesFirst) {
    QPromise<std::optional<int>> promise;
    promise.start();
    const auto value = test::runTask(
        withTimeout<std::optional<int>>(promise.future(), [] { return std::optional<int>(); }, 20ms));
    EXPECT_EQ(value, std::nullopt);
    // A late answer finds nobody waiting; completing it is harmless.
    promise.addResult(std::optional<int>(5));
    safeComplete(promise);
    // The promise is already finished here, so this second call must have no effect.
    safeComplete(promise);
}

TEST(WithTimeout, AFinishedWithoutValueGivesTheEmptyValue) {
    QPromise<std::optional<int>> promise;
    promise.start();
    QTimer::singleShot(5, [&] { safeComplete(promise); });
    // The placeholder is -1, so an empty result can only come from the promise that finished
    // without a value, not from the limit.
    const auto value = test::runTask(
        withTimeout<std::optional<int>>(promise.future(), [] { return std::optional<int>(-1); }, 2s));
    EXPECT_EQ(value, std::nullopt);
}

TEST(Spawn, AnUnawaitedTaskThatFailsIsLoggedNotLost) {
    bool done = false;
    auto failing = [&]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(5ms);
        done = true;
        throw AppError("exploded");
    };
    testing::internal::CaptureStderr();
    spawn(failing(), QStringLiteral("background work"));
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    // done is set just before the throw, so the loop runs a little longer to let the error reach
    // the log before the capture ends.
    test::spinFor(5ms);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[APP] background work ===> exploded\n");
}

TEST(Background, GivesTheResultOrRaisesTheWorkersOwnError) {
    EXPECT_EQ(test::runTask(runInBackground([] { return 6 * 7; })), 42);
    // The body only throws, so the return type has to be written out; it would be deduced as void
    // otherwise.
    EXPECT_THROW(test::runTask(runInBackground([]() -> int { throw FormatError("bad"); })), FormatError);
}

TEST(Background, HandsTheResultOverWithoutCopyingIt) {
    // A large result copied on the calling thread would stall it as long as decoding there.
    struct CopyCounted {
        CopyCounted() = default;
        CopyCounted(const CopyCounted& other) : copies(other.copies + 1) {}
        CopyCounted(CopyCounted&&) = default;
        CopyCounted& operator=(const CopyCounted&) = default;
        CopyCounted& operator=(CopyCounted&&) = default;
        int copies = 0;
    };
    EXPECT_EQ(test::runTask(runInBackground([] { return CopyCounted(); })).copies, 0);
}

TEST(CommonToJson, DecodesShortAndLongTextsAlike) {
    EXPECT_EQ(test::runTask(commonToJson(R"({"a":1})")), Json::parse(R"({"a":1})"));
    // The value alone is as long as the threshold and the surrounding {"k":""} adds 8 characters,
    // so the whole text lies above it.
    QString big = QStringLiteral("{\"k\":\"") + QString(kBackgroundJsonThreshold, QLatin1Char('x')) + QStringLiteral("\"}");
    const Json decoded = test::runTask(commonToJson(big));
    EXPECT_EQ(decoded["k"].get<std::string>().size(), std::size_t(kBackgroundJsonThreshold));
    // Cuts off the closing quote and brace, so the error has to come back from a long text as well
    // as from the short "{" below.
    EXPECT_THROW(test::runTask(commonToJson(big.chopped(2))), FormatError);
    EXPECT_THROW(test::runTask(commonToJson("{")), FormatError);
    EXPECT_EQ(test::runTask(commonToJsonAs<std::vector<int>>("[1,2]")), (std::vector<int>{1, 2}));
    // The text is valid JSON of the wrong shape; the failed conversion must raise the same error
    // type as a parse failure.
    EXPECT_THROW(test::runTask(commonToJsonAs<std::vector<int>>(R"({"a":1})")), FormatError);
}

namespace {
// Returns its own fields from coroutines, once with the exact result type and twice through a
// conversion to optional. If co_return moved from the named value, the field would be left empty
// afterwards.
struct Holder {
    QString value = QStringLiteral("kept");
    std::map<QString, QString> entries{{"k", "v"}};
    QCoro::Task<std::optional<QString>> member() { co_return value; }
    QCoro::Task<QString> exact() { co_return value; }
    QCoro::Task<std::optional<QString>> entry() {
        auto it = entries.find("k");
        co_return it->second;
    }
};
}  // namespace

TEST(CoReturn, ReturningAMemberOrAnEntryLeavesItInPlace) {
    Holder h;
    EXPECT_EQ(test::runTask(h.member()), "kept");
    EXPECT_EQ(test::runTask(h.exact()), "kept");
    EXPECT_EQ(test::runTask(h.entry()), "v");
    EXPECT_EQ(h.value, "kept");
    EXPECT_EQ(h.entries.at("k"), "v");
}
