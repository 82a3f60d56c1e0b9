/*
 * Exercises the actions behind the app's main controls: switching the mode, starting and stopping,
 * run time, traffic and the check for updates. Every test builds its own ActionsRig, puts settings
 * or the core into a known state, calls one action and then reads the result from the container's
 * providers, the journal of requests to the core, or the dialog queue. Tests that start the proxy
 * add a profile, connect and mark the app initialised first. Actions that run on after the call
 * returns are followed by polling with waitUntil, the others by runTask.
 */
#include <gtest/gtest.h>

#include "actions_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(CommonAction, TheModeCyclesRuleGlobalDirect) {
    ActionsRig rig;
    std::vector<Mode> modes;
    for (int i = 0; i < 3; ++i) {
        // Three calls make one full cycle: the first gives global, so the rig starts at rule, and
        // the third is back there.
        rig.common().updateMode();
        modes.push_back(rig.container.settings.patchClashConfigProvider().mode);
    }
    EXPECT_EQ(modes, (std::vector<Mode>{Mode::global, Mode::direct, Mode::rule}));
}

TEST(CommonAction, UpdateStartTogglesTheProxy) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    rig.markInitialised();
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = true; });
    // The call gives nothing to wait on, so the start is seen by polling the provider. The same
    // call below stops the proxy, because it goes by the current state.
    rig.common().updateStart();
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.isStartProvider(); }));
    EXPECT_EQ(rig.journal.count("getIsInit"), 1);  // a later start, not a restart
    EXPECT_TRUE(rig.globalState.needInitStatus);
    rig.common().updateStart();
    ASSERT_TRUE(waitUntil([&] { return !rig.container.derived.isStartProvider(); }));
    EXPECT_FALSE(rig.setup().isStart());
}

// The run time counts whole milliseconds from the start, by the actions' clock.
TEST(CommonAction, TheRunTimeIsInMilliseconds) {
    // Declared before the rig, because the rig's clock keeps a reference to it and must not
    // outlive it.
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    ActionsRig rig;
    rig.actions->context().now = [&now] { return now; };
    rig.addProfile(1);
    rig.connect();
    rig.markInitialised();
    runTask(rig.setup().updateStatus(true));
    // The clock has not moved since the start, so the run time is present and 0, which differs
    // from the empty value of a stopped proxy.
    EXPECT_EQ(rig.container.app.runTimeProvider(), 0);
    now = now.addMSecs(2500);
    rig.common().updateRunTime();
    EXPECT_EQ(rig.container.app.runTimeProvider(), 2500);
    runTask(rig.setup().updateStatus(false));
    rig.common().updateRunTime();
    EXPECT_FALSE(rig.container.app.runTimeProvider().has_value());
}

TEST(CommonAction, TrafficAsksForProxiedTrafficOnlyWhenSet) {
    ActionsRig rig;
    rig.connect();
    rig.setApp([](AppSettingProps& a) { a.onlyStatisticsProxy = true; });
    runTask(rig.common().updateTraffic());
    rig.setApp([](AppSettingProps& a) { a.onlyStatisticsProxy = false; });
    runTask(rig.common().updateTraffic());
    // The journal keeps the arguments in the order of the calls, so the setting is read again for
    // each update, and both requests carry it.
    EXPECT_EQ(rig.journal.requests("getTraffic"), (std::vector<Json>{true, false}));
    EXPECT_EQ(rig.journal.requests("getTotalTraffic"), (std::vector<Json>{true, false}));
    // Each of the two updates adds one sample.
    EXPECT_EQ(rig.container.app.trafficsProvider()->size(), 2u);
}

namespace {

// One row of the table below: the check's result, who asked, how the dialog is closed, and what
// must be shown and stored afterwards.
struct UpdateCase {
    const char* name;
    std::optional<Json> data;
    bool isUser;
    std::optional<bool> answer;  // how the dialog is closed; none: dismissed
    // What the dialog shows; no title: no dialog at all.
    std::optional<QString> title;
    QString text;
    QString cancelText;
    bool autoCheckUpdateAfter;
    // The download address and the version without the tag's "v", as given to the sheet; none when
    // no sheet may open.
    std::optional<std::pair<QString, QString>> sheet;
};

Json newer(const char* url) {
    return Json{{"tag_name", "v1.2.3"}, {"body", "## Notes\n- faster start\n- fewer crashes\n"}, {"download_url", url}};
}

// Made from the tag and the body in newer(): the heading line is dropped, and each remaining line
// ends in a space and a line break.
const QString kNewText = "v1.2.3 \n\n- faster start \n- fewer crashes \n";

}  // namespace

TEST(CommonAction, UpdateCheckResultsAreToldAsTheCheckWasAsked) {
    // An automatic check stays silent on errors and on "up to date", while a user's check tells
    // both. Automatic checking is turned off only by an explicit false to an automatic check: a
    // user's cancel and a dismissal both leave it on. A confirmed dialog opens the sheet only if
    // there is a download address.
    const std::vector<UpdateCase> cases = {
        {"automatic network error", Json{{"__net_error__", true}}, false, true, std::nullopt, {}, {}, true, std::nullopt},
        {"user network error", Json{{"__net_error__", true}}, true, true, "Check for updates",
         "Network error, cannot check for updates right now. Check your connection and try again.", "Cancel", true, std::nullopt},
        {"automatic up to date", std::nullopt, false, true, std::nullopt, {}, {}, true, std::nullopt},
        {"user up to date", std::nullopt, true, true, "Check for updates",
         "The current application is already the latest version", "Cancel", true, std::nullopt},
        {"automatic newer, don't remind", newer("https://dl.test/x.exe"), false, false, "Discover the new version", kNewText,
         "Don't remind again", false, std::nullopt},
        {"user newer, cancel", newer("https://dl.test/x.exe"), true, false, "Discover the new version", kNewText, "Cancel",
         true, std::nullopt},
        {"newer, dismissed", newer("https://dl.test/x.exe"), false, std::nullopt, "Discover the new version", kNewText,
         "Don't remind again", true, std::nullopt},
        {"newer without a download", newer(""), true, true, "Discover the new version", kNewText, "Cancel", true, std::nullopt},
        {"newer, go to download", newer("https://dl.test/x.exe"), false, true, "Discover the new version", kNewText,
         "Don't remind again", true, std::pair<QString, QString>{"https://dl.test/x.exe", "1.2.3"}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionsRig rig;
        bool done = false;
        // The handler cannot finish before its dialog is closed, so it runs beside the test and
        // reports through done. The lambda is a named variable because a coroutine reads its
        // captures from the closure, which must live as long as the coroutine runs.
        auto handle = [&]() -> QCoro::Task<> {
            auto handling = rig.common().checkUpdateResultHandle(c.data, c.isUser);
            co_await std::move(handling);
            done = true;
        };
        auto running = handle();
        const auto& dialogs = rig.globalState.dialogs().dialogs();
        if (!c.title) {
            EXPECT_TRUE(waitUntil([&] { return done; }));
            EXPECT_TRUE(dialogs().empty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return !dialogs().empty(); }));
            // A copy, since closing the dialog changes the queue it came from.
            const DialogRequest dialog = dialogs().front();
            EXPECT_EQ(dialog.title, *c.title);
            EXPECT_EQ(dialog.text, c.text);
            EXPECT_EQ(dialog.cancelText, c.cancelText);
            if (c.title == "Discover the new version") {
                EXPECT_EQ(dialog.confirmText, "Go to download");
            }
            // An empty answer is a dismissal, which is not the same as an answer of false.
            rig.globalState.dialogs().close(dialog.id, c.answer ? DialogQueue::Answer(QVariant(*c.answer)) : std::nullopt);
            ASSERT_TRUE(waitUntil([&] { return done; }));
        }
        EXPECT_EQ(rig.container.settings.appSettingProvider().autoCheckUpdate, c.autoCheckUpdateAfter);
        EXPECT_EQ(rig.sheetsOpened.empty(), !c.sheet.has_value());
        if (c.sheet && !rig.sheetsOpened.empty()) {
            EXPECT_EQ(rig.sheetsOpened.front(), *c.sheet);
        }
    }
}

TEST(CommonAction, TheAutomaticCheckFetchesNothingWhenTurnedOff) {
    int checks = 0;
    ActionsRig rig;
    // Counts the fetches instead of making any. The empty result means "up to date", which an
    // automatic check does not show, so no dialog may appear either.
    rig.actions->context().checkForUpdate = [&checks]() -> QCoro::Task<std::optional<Json>> {
        ++checks;
        co_return std::nullopt;
    };
    runTask(rig.common().autoCheckUpdate());
    EXPECT_EQ(checks, 1);
    rig.setApp([](AppSettingProps& a) { a.autoCheckUpdate = false; });
    runTask(rig.common().autoCheckUpdate());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(rig.globalState.dialogs().dialogs().get().empty());
}
