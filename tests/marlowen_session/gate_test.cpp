#include <gtest/gtest.h>

#include <QCoroTimer>

#include "marlowen/session/gate.h"
#include "marlowen/session/subscription_import.h"
#include "session_rig.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {


// A session made as the app makes it at start, with the gate built at once
// (the restore of a stored sign-in is still running or just done).
struct GateRig : SessionRig {
    GateRig() { world.startCore(); }
    ~GateRig() { waitForItsTasks(); }
    void startApp() {
        gate.reset();
        restart.reset();
        restart = std::make_unique<MarlowenSession>(service.client(), service.settings(), world.secrets, world.preferences);
        restart->attachProfiles(*world.container, profiles, *world.core);
        gate = std::make_unique<MarlowenGate>(*restart);
        ASSERT_TRUE(waitUntil([this] { return restart->auth().restored(); }));
    }
    MarlowenAuthNotifier& auth() { return restart->auth(); }
    MarlowenSubscriptionImport& import() { return *restart->subscriptionImport(); }
    // As the home page's first frame does.
    void homeShown() { runTask(gate->ensureSubscription()); }
    int serviceProfiles() {
        int count = 0;
        for (const Profile& profile : world.container->profiles.get()) count += import().isMarlowenProfile(profile);
        return count;
    }

    std::unique_ptr<MarlowenSession> restart;
    std::unique_ptr<MarlowenGate> gate;
};

TEST(MarlowenGate, AStartWithoutAStoredSignInShowsTheSignInPageAndImportsNothing) {
    GateRig rig;
    rig.service.clearJournal();
    rig.startApp();
    EXPECT_EQ(rig.gate->page(), MarlowenGatePage::signIn);
    rig.homeShown();  // a stray call while signed out does nothing
    EXPECT_FALSE(rig.gate->started());
    EXPECT_EQ(subscriptionDownloads(rig.service), 0);
}

TEST(MarlowenGate, TheSplashShowsWhileTheStoredSignInIsRead) {
    GateRig rig;
    // A protected store that answers only after the limit of the restore.
    struct SlowStore : MemorySecretStore {
        QCoro::Task<std::optional<QString>> read(QString) override {
            co_await QCoro::sleepFor(std::chrono::milliseconds(400));
            co_return std::nullopt;
        }
    } slow;
    timings().marlowenTokenReadLimit = 100ms;
    MarlowenSession session(rig.service.client(), rig.service.settings(), slow, rig.world.preferences);
    MarlowenGate gate(session);
    EXPECT_EQ(gate.page(), MarlowenGatePage::splash);
    EXPECT_TRUE(gate.restored());
    ASSERT_TRUE(waitUntil([&] { return gate.page() == MarlowenGatePage::signIn; }));
    EXPECT_FALSE(gate.restored());
    // The store's late answer ends before it goes.
    rig.waitForItsTasks();
}

TEST(MarlowenGate, APasswordSignInShowsHomeAndImportsOnceEvenOverACurrentProfile) {
    GateRig rig;
    rig.startApp();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    EXPECT_EQ(rig.gate->page(), MarlowenGatePage::home);
    EXPECT_FALSE(rig.gate->restored());
    rig.service.clearJournal();
    rig.homeShown();
    rig.homeShown();  // a second frame of the same sign-in
    EXPECT_EQ(subscriptionDownloads(rig.service), 1);
    EXPECT_EQ(rig.serviceProfiles(), 1);

    // Signing out and in again imports again, though the profile is in place.
    rig.auth().logout();
    EXPECT_EQ(rig.gate->page(), MarlowenGatePage::signIn);
    EXPECT_FALSE(rig.gate->started());
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    rig.homeShown();
    EXPECT_EQ(subscriptionDownloads(rig.service), 2);
    EXPECT_EQ(rig.serviceProfiles(), 1);
}

TEST(MarlowenGate, ARestoredSignInKeepsItsOwnProfileAndReplacesAnyOtherOnce) {
    struct Case {
        const char* name;
        std::function<void(GateRig&)> owner;  // changes the owner marker after the first import
        int downloads;
    };
    const std::vector<Case> cases{
        {"owned by the same token", [](GateRig&) {}, 0},
        {"owned by another token",
         [](GateRig& rig) { rig.world.preferences.setString(kMarlowenProfileOwnerKey, marlowenTokenDigest("other")); }, 1},
        {"no owner marker", [](GateRig& rig) { rig.world.preferences.remove(kMarlowenProfileOwnerKey); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateRig rig;
        rig.startApp();
        ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
        rig.homeShown();
        ASSERT_EQ(rig.serviceProfiles(), 1);
        c.owner(rig);

        // The next start restores the stored sign-in.
        rig.service.clearJournal();
        rig.startApp();
        EXPECT_EQ(rig.gate->page(), MarlowenGatePage::home);
        EXPECT_TRUE(rig.gate->restored());
        rig.homeShown();
        rig.homeShown();
        EXPECT_EQ(subscriptionDownloads(rig.service), c.downloads);
        EXPECT_EQ(rig.serviceProfiles(), 1);
    }
}

TEST(MarlowenGate, AFailedImportIsTriedAgainAtTheNextShowing) {
    GateRig rig;
    rig.startApp();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    // No mirror serves a subscription file.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 500);
    rig.homeShown();
    EXPECT_FALSE(rig.gate->started());
    EXPECT_EQ(rig.serviceProfiles(), 0);
    EXPECT_EQ(rig.gate->page(), MarlowenGatePage::home) << "a failed import keeps the home page";

    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.setMode(mirror, Json{{"mode", "normal"}});
    rig.homeShown();
    EXPECT_TRUE(rig.gate->started());
    EXPECT_EQ(rig.serviceProfiles(), 1);
}

}  // namespace
}  // namespace vantrel::test
