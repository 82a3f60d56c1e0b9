#include <gtest/gtest.h>

#include <QFile>

#include "l10n/app_localizations.h"
#include "marlowen/session/subscription_import.h"
#include "session_rig.h"
#include "support/test_support.h"

// The user's sign-out over the stand-in service, the stand-in core, the
// home's database and a protected store that can be made to fail.

namespace vantrel::test {
namespace {

const AppLocalizations& signOutTexts() { return AppLocalizations::current(); }

struct SignOutRig : SessionRig {
    // Signed in, the service's subscription imported, the token stored.
    void signInAndImport() {
        world.startCore();
        start();
        ASSERT_TRUE(runTask(auth().login(kEmail, kPassword)));
        ASSERT_TRUE(runTask(session().subscriptionImport()->importMarlowenSubscription()));
        ASSERT_EQ(serviceProfiles().size(), 1u);
        ASSERT_TRUE(waitUntil([this] { return storedToken().has_value(); }));
    }
    std::vector<Profile> serviceProfiles() {
        std::vector<Profile> found;
        for (const Profile& profile : world.container->profiles.get())
            if (session().subscriptionImport()->isMarlowenProfile(profile)) found.push_back(profile);
        return found;
    }
    // The reason the sign-out gave for stopping; empty when it did not stop.
    QString signOutFailure() {
        try {
            runTask(session().signOut(), 10s);
        } catch (const AppError& e) {
            EXPECT_FALSE(e.reason().isEmpty()) << e.message().toStdString();
            return e.reason();
        }
        return QString();
    }
};

TEST(MarlowenSignOut, DeletesTheServiceProfilesThenTheStoredSignIn) {
    SignOutRig rig;
    rig.signInAndImport();
    // An ordinary profile of the user stays.
    Profile own = runTask(Profile::normal(QStringLiteral("https://own.example/sub")).saveFile(validProfileYaml(), *rig.world.core));
    rig.profiles.putProfile(own);
    ASSERT_TRUE(rig.world.preferences.getString(kMarlowenProfileOwnerKey).has_value());

    EXPECT_EQ(rig.signOutFailure(), QString());
    EXPECT_EQ(rig.auth().get(), MarlowenAuthState{MarlowenAuthStatus::loggedOut});
    EXPECT_FALSE(rig.storedToken().has_value()) << "gone before the sign-out said so";
    EXPECT_TRUE(rig.serviceProfiles().empty());
    ASSERT_EQ(rig.world.container->profiles.get().size(), 1u);
    EXPECT_EQ(rig.world.container->profiles.get().front().id, own.id);
    EXPECT_FALSE(rig.world.preferences.getString(kMarlowenProfileOwnerKey).has_value());
}

// The store cannot remove the token: signed out now, the next start would
// sign the user in again. So the user stays signed in and is told.
TEST(MarlowenSignOut, AStoredSignInThatCannotBeRemovedKeepsTheUserSignedIn) {
    SignOutRig rig;
    rig.signInAndImport();
    const QString token = *rig.auth().get().authData;
    rig.secrets.failRemoves = true;
    EXPECT_EQ(rig.signOutFailure(), signOutTexts().mwSignOutTokenNotRemoved());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_EQ(rig.auth().get().authData, token);
    EXPECT_EQ(rig.storedToken(), token);

    // A restart finds the sign-in the app still shows.
    {
        MarlowenSession restarted(rig.service.client(), rig.service.settings(), rig.secrets, rig.world.preferences);
        ASSERT_TRUE(waitUntil([&] { return restarted.auth().restored(); }, 10s));
        EXPECT_EQ(restarted.auth().get().authData, token);
        EXPECT_TRUE(waitUntil([&] { return restarted.auth().get().user.has_value(); }, 10s));
    }

    // Once the store works again, the same sign-out goes through.
    rig.secrets.failRemoves = false;
    EXPECT_EQ(rig.signOutFailure(), QString());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    EXPECT_FALSE(rig.storedToken().has_value());
}

// Without a keyring nothing was kept, so nothing can come back: the sign-out
// goes through although the store refuses the removal too.
TEST(MarlowenSignOut, AStoreThatNeverTookTheSignInDoesNotStopTheSignOut) {
    SignOutRig rig;
    rig.secrets.failReads = true;
    rig.secrets.failWrites = true;
    rig.secrets.failRemoves = true;
    rig.start();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    const QFuture<bool> stored = rig.auth().tokenStored();
    ASSERT_TRUE(waitUntil([&] { return stored.isFinished(); }));
    EXPECT_FALSE(stored.result());
    EXPECT_EQ(rig.signOutFailure(), QString());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
}

// A sign-out right after the sign-in waits for the token's write: removed
// first and written after, it would sign the user in again at the next start.
TEST(MarlowenSignOut, WaitsForTheTokenStillBeingWritten) {
    SignOutRig rig;
    rig.start();
    rig.secrets.holdWrites();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    auto leaving = rig.session().signOut();
    spinFor(100ms);
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn) << "not signed out while the write is on its way";
    EXPECT_EQ(rig.secrets.removes, 0);
    rig.secrets.releaseWrites();
    runTask(std::move(leaving), 10s);
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    EXPECT_FALSE(rig.storedToken().has_value());
}

// A service profile the database keeps: the user stays signed in with it
// (and with the stored token), and is told.
TEST(MarlowenSignOut, AProfileThatCannotBeDeletedKeepsTheUserSignedIn) {
    SignOutRig rig;
    rig.signInAndImport();
    const QString token = *rig.auth().get().authData;
    const Profile service = rig.serviceProfiles().front();
    settleDatabase(rig.world.database);
    rig.world.database.close();
    EXPECT_EQ(rig.signOutFailure(), signOutTexts().mwSignOutProfilesNotDeleted());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_EQ(rig.storedToken(), token);
    EXPECT_EQ(rig.secrets.removes, 0) << "the sign-in is kept once a step failed";
    ASSERT_EQ(rig.serviceProfiles().size(), 1u) << "the list shows what the database kept";
    EXPECT_EQ(rig.serviceProfiles().front().id, service.id);
    EXPECT_TRUE(QFile::exists(appPath().getProfilePath(QString::number(service.id)))) << "and its file";
}

}  // namespace
}  // namespace vantrel::test
