/*
 * Follows the core's life cycle through the core action: connecting, initialising, restarting and
 * starting on demand. The tests read the status provider for what the app believes and the journal
 * for what the core was really asked; one getIsInit is counted per core start, so its count tells
 * how many starts took place. Most tests add a profile before connecting, so that a later restart
 * has something to apply.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "actions_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(CoreAction, ConnectingTakesTheMinimumTimeEvenForAQuickCore) {
    ActionsRig rig;
    // With this minimum, an elapsed time under 300 ms would mean that connectCore returned as soon
    // as the core answered.
    timings().connectCoreMinimum = 300ms;
    rig.container.app.coreStatusProvider.set(CoreStatus::disconnected);
    std::vector<CoreStatus> statuses;
    // Listening begins after the status is set to disconnected, so the list holds only the changes
    // made by connectCore.
    auto watch = rig.container.app.coreStatusProvider.listen([&](const CoreStatus&, const CoreStatus& s) { statuses.push_back(s); });
    QElapsedTimer clock;
    clock.start();
    runTask(rig.coreAction().connectCore());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(statuses, (std::vector<CoreStatus>{CoreStatus::connecting, CoreStatus::connected}));
}

// A core that never connects is not reported connected, and start-up does
// not then wait the whole request limit on it.
TEST(CoreAction, ACoreThatNeverConnectsLeavesTheStatusDisconnected) {
    ActionsRig rig{{"VANTREL_CORE_EXIT_BEFORE_CONNECT", "3"}};
    rig.addProfile(1);
    QElapsedTimer clock;
    clock.start();
    // The three steps run in start-up order, and each has to return although the core is absent.
    // The limit of 5000 ms covers them together, and only one notice may come out of all three.
    runTask(rig.coreAction().connectCore());
    runTask(rig.coreAction().initCore());
    runTask(rig.setup().initStatus());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::disconnected);
    EXPECT_EQ(rig.notices(), QStringList{"core done"});
    EXPECT_TRUE(rig.logs.contains("init status skipped: the core is not connected"));
}

TEST(CoreAction, AnInitialisedCoreOnlyHasItsGroupsRefreshed) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    EXPECT_EQ(rig.journal.count("initClash"), 1);
    EXPECT_TRUE(rig.logs.contains("init result: true"));
    runTask(rig.setup().applyProfile());
    // Taken after the apply, so that the difference below counts only the reads made by initCore.
    const int groupReads = rig.journal.count("getProxies");

    runTask(rig.coreAction().initCore());
    EXPECT_EQ(rig.journal.count("initClash"), 1);
    EXPECT_EQ(rig.journal.count("getProxies"), groupReads + 1);
    const Json init = rig.journal.records("initClash").front();
    EXPECT_EQ(init["version"], rig.container.app.versionProvider());
}

// The second call joins the first restart; its argument is not used, so with
// the proxy stopped the restart ends in an apply and nothing starts.
TEST(CoreAction, OverlappingRestartsAreOne) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    bool firstDone = false;
    bool secondDone = false;
    auto first = [&]() -> QCoro::Task<> {
        auto restarting = rig.coreAction().restartCore(false);
        co_await std::move(restarting);
        firstDone = true;
    };
    auto second = [&]() -> QCoro::Task<> {
        auto restarting = rig.coreAction().restartCore(true);
        co_await std::move(restarting);
        secondDone = true;
    };
    auto firstRun = first();
    // Lets the event loop run so that the first restart is under way, but not finished, when the
    // second call comes.
    spinFor(50ms);
    EXPECT_TRUE(rig.coreAction().restartInFlight());
    auto secondRun = second();
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }, 20s));
    // One start from connect() and one from the shared restart make 2; two separate restarts would
    // make 3.
    EXPECT_EQ(rig.journal.count("getIsInit"), 2);  // one more start
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    EXPECT_EQ(rig.journal.count("startListener"), 0);
    EXPECT_FALSE(rig.setup().isStart());
    EXPECT_FALSE(rig.coreAction().restartInFlight());
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::connected);
}

TEST(CoreAction, TryStartCoreRestartsOnlyACoreThatIsNotConnected) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    // A connected core gives false and no new start, so the count stays at the 1 from connect().
    EXPECT_FALSE(runTask(rig.coreAction().tryStartCore()));
    EXPECT_EQ(rig.journal.count("getIsInit"), 1);

    runTask(rig.core.shutdown(true));
    // Set by hand so that the status agrees with the core that was just shut down, before
    // tryStartCore is asked again.
    rig.container.app.coreStatusProvider.set(CoreStatus::disconnected);
    EXPECT_TRUE(runTask(rig.coreAction().tryStartCore()));
    EXPECT_EQ(rig.journal.count("getIsInit"), 2);
    EXPECT_TRUE(rig.setup().isStart());  // the restart started the proxy
}
