/*
 * Runs small coroutines through GlobalState and checks what becomes of their result or exception.
 * safeRun passes a value through, or catches the exception, logs its raw text and shows a
 * friendlier one, as a notice or as a dialog depending on the silence option. loadingRun raises
 * the flag of one tag around the work. The dialog tests open a dialog, answer it through close()
 * with its id, and then run the waiting task to get the answer.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "providers/global_state.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(FriendlyErrors, WordsAreMatchedInOrderAfterLowerCasing) {
    // "Connection refused, timed out" contains words for two keys and takes the network one, so
    // reordering the matching can change the message a user sees. Text without a known word, such
    // as "something odd", ends at the general mwActionFailedRetry.
    const std::vector<std::pair<QString, QString>> cases = {
        {"SocketException: closed", "mwNetUnstableRetry"},
        {"Connection refused, timed out", "mwNetUnstableRetry"},  // the first row wins
        {"TIMEOUT after 10 s", "mwConnectTimeoutRetry"},
        {"could not parse line 3", "mwConfigParseFailed"},
        {"FormatException: bad", "mwConfigParseFailed"},
        {"", "mwActionFailedRetry"},
        {"something odd", "mwActionFailedRetry"},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(friendlyErrorKey(text), key) << text.toStdString();
    EXPECT_EQ(friendlyErrorText("socket"), "Network is unstable. Check your connection and try again.");
}

TEST(SafeRun, SuccessGivesTheValueAndEndsOnce) {
    GlobalState state;
    int ends = 0;
    std::function<QCoro::Task<int>()> work = []() -> QCoro::Task<int> { co_return 7; };
    SafeRunOptions options;
    options.onEnd = [&] { ++ends; };
    EXPECT_EQ(test::runTask(state.safeRun<int>(work, options)), 7);
    EXPECT_EQ(ends, 1);
}

TEST(SafeRun, AFailureIsLoggedAndShownAsAFriendlyNotice) {
    GlobalState state;
    int ends = 0;
    std::function<QCoro::Task<void>()> work = []() -> QCoro::Task<void> {
        // The co_return after the throw is not reached, but it makes the lambda a coroutine.
        // Without it the throw would happen in the plain call, before a Task exists.
        throw AppError("connection reset by peer");
        co_return;
    };
    SafeRunOptions options;
    options.title = "update";
    options.onEnd = [&] { ++ends; };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(test::runTask(state.safeRun<void>(work, options)));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[APP] update ===> connection reset by peer"), std::string::npos) << log;
    EXPECT_EQ(ends, 1);
    // ASSERT and not EXPECT, because back() on an empty list would be undefined behaviour.
    ASSERT_EQ(state.notices().shown().get().size(), 1u);
    EXPECT_EQ(state.notices().shown().get().back().text, "Network is unstable. Check your connection and try again.");
    EXPECT_TRUE(state.dialogs().dialogs().get().empty());
}

TEST(SafeRun, NotSilentFailuresOpenAMessageDialogWithoutWaiting) {
    GlobalState state;
    std::function<QCoro::Task<int>()> work = []() -> QCoro::Task<int> {
        throw FormatError("yaml: line 2");
        co_return 0;
    };
    SafeRunOptions options;
    options.silence = false;
    testing::internal::CaptureStderr();
    // The run returns nullopt while its dialog is still in the list, so a failed action does not
    // wait for the user to close it.
    EXPECT_EQ(test::runTask(state.safeRun<int>(work, options)), std::nullopt);
    // The text is not needed here, but this call ends the capture; GoogleTest allows one stderr
    // capture at a time.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(state.dialogs().dialogs().get().size(), 1u);
    const auto dialog = state.dialogs().dialogs().get().front();
    EXPECT_EQ(dialog.title, "tip");
    EXPECT_EQ(dialog.text, "Could not read the configuration. Update your subscription or contact support.");
    EXPECT_EQ(dialog.confirmText, "Confirm");
    EXPECT_FALSE(dialog.cancelable) << "a message with one button, not a question";
    state.dialogs().close(dialog.id, std::nullopt);
    EXPECT_TRUE(state.dialogs().dialogs().get().empty());
}

TEST(SafeRun, AnErrorsReasonFollowsTheFriendlyText) {
    GlobalState state;
    std::function<QCoro::Task<int>()> work = []() -> QCoro::Task<int> {
        // The first argument is the text that gets logged; the second is the reason put on a new
        // line after the friendly text.
        throw TimeoutError("no data for 30 s, timed out", "No data arrived for 30 s.");
        co_return 0;
    };
    // Both runs share one state: the silent one leaves a notice and the other a dialog, so
    // afterwards both lists hold one entry with the same text.
    for (const bool silence : {true, false}) {
        SafeRunOptions options;
        options.silence = silence;
        testing::internal::CaptureStderr();
        EXPECT_EQ(test::runTask(state.safeRun<int>(work, options)), std::nullopt);
        const std::string log = testing::internal::GetCapturedStderr();
        // No title was set, so the log has null in its place.
        EXPECT_NE(log.find("[APP] null ===> no data for 30 s, timed out"), std::string::npos) << log;
    }
    const QString expected = "Connection timed out. Please try again later.\nNo data arrived for 30 s.";
    ASSERT_EQ(state.notices().shown().get().size(), 1u);
    EXPECT_EQ(state.notices().shown().get().back().text, expected);
    ASSERT_EQ(state.dialogs().dialogs().get().size(), 1u);
    EXPECT_EQ(state.dialogs().dialogs().get().front().text, expected);
}

TEST(LoadingRun, RaisesTheTagsFlagForTheWork) {
    const auto saved = timings().loadingMinimum;
    // The work finishes at once, so 60 ms leaves time to see the flag still raised after the run.
    timings().loadingMinimum = 60ms;
    GlobalState state;
    bool upDuringWork = false;
    // Captures of a coroutine lambda live in the closure, not in the coroutine frame, so the
    // closure has to exist until the task has finished.
    std::function<QCoro::Task<int>()> work = [&]() -> QCoro::Task<int> {
        upDuringWork = state.loading(LoadingTag::profiles).get();
        co_return 1;
    };
    EXPECT_EQ(test::runTask(state.loadingRun<int>(work, LoadingTag::profiles)), 1);
    EXPECT_TRUE(upDuringWork);
    EXPECT_TRUE(state.loading(LoadingTag::profiles).get());  // held for its minimum
    ASSERT_TRUE(test::waitUntil([&] { return !state.loading(LoadingTag::profiles).get(); }));
    EXPECT_FALSE(state.loading(LoadingTag::proxies).get());
    timings().loadingMinimum = saved;
}

TEST(Dialogs, MessageAnswers) {
    GlobalState state;
    MessageOptions options;
    options.cancelable = false;
    // The dialog is in the list as soon as showMessage returns, before its task is run; the value
    // given to close() becomes the task's result.
    auto answer = state.showMessage("sure?", options);
    ASSERT_EQ(state.dialogs().dialogs().get().size(), 1u);
    EXPECT_FALSE(state.dialogs().dialogs().get().front().cancelable);
    state.dialogs().close(state.dialogs().dialogs().get().front().id, QVariant(true));
    EXPECT_EQ(test::runTask(std::move(answer)), true);

    auto dismissed = state.showMessage("again?");
    // Closing without a value counts as a dismissal and yields nullopt instead of a bool.
    state.dialogs().close(state.dialogs().dialogs().get().front().id, std::nullopt);
    EXPECT_EQ(test::runTask(std::move(dismissed)), std::nullopt);
}

TEST(Dialogs, AllUpdatingMessagesInOneDialog) {
    GlobalState state;
    auto answer = state.showAllUpdatingMessagesDialog({{"Home", "timed out"}, {"Work", "bad yaml"}});
    ASSERT_EQ(state.dialogs().dialogs().get().size(), 1u);
    const auto dialog = state.dialogs().dialogs().get().front();
    EXPECT_EQ(dialog.view, "UpdatingMessagesDialog");
    // The pairs arrive as a list of maps in the order given, so row 1 is "Work".
    const QVariantList rows = dialog.properties.value("messages").toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toMap().value("label").toString(), "Work");
    state.dialogs().close(dialog.id, QVariant(true));
    EXPECT_EQ(test::runTask(std::move(answer)), true);
}
