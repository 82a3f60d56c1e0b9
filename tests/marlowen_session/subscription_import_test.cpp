/*
 * Exercises the subscription import end to end and checks what it leaves in the profile list, the
 * current profile, the owner marker and the record of imported ids. A test signs in through
 * ImportRig, often stores profiles of its own, runs the import as a task, then reads the
 * container, the preferences or the service's journal. The profiles stored beforehand show which
 * ones an import replaces and which it must leave alone. Sign-out clean-up, backups and failed
 * imports are covered as well.
 */
#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "core/actions/backup_action.h"
#include "core/actions/store_action.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/subscription_import.h"
#include "session_rig.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {


// Asks the session's own import what counts as a service profile, so the rig must have been
// started. The result holds copies and stays valid when a later import changes the list.
std::vector<Profile> serviceProfiles(SessionRig& rig) {
    std::vector<Profile> found;
    for (const Profile& profile : rig.world.container->profiles.get())
        if (rig.session().subscriptionImport()->isMarlowenProfile(profile)) found.push_back(profile);
    return found;
}

// A stored profile with a file the core accepts.
Profile storedProfile(SessionRig& rig, const QString& url) {
    Profile profile = runTask(Profile::normal(url).saveFile(validProfileYaml(), *rig.world.core));
    rig.profiles.putProfile(profile);
    return profile;
}

struct ImportRig : SessionRig {
    using SessionRig::SessionRig;
    MarlowenSubscriptionImport& import() { return *session().subscriptionImport(); }
    // Order matters here: start() hands the core to the session and builds it, and auth() has
    // nothing to refer to until then.
    void signIn() {
        world.startCore();
        start();
        ASSERT_TRUE(runTask(auth().login(kEmail, kPassword)));
    }
};

TEST(MarlowenImport, TwoCallersShareOneDownload) {
    ImportRig rig;
    rig.signIn();
    // Drops the requests made while starting and signing in, so the counts below cover the imports
    // alone.
    rig.service.clearJournal();
    // Both calls are made before either is awaited, so the second one meets an import that is
    // still running. Awaiting the first before making the second would give two downloads, as the
    // last step of this test shows.
    auto first = rig.import().importMarlowenSubscription();
    auto second = rig.import().importMarlowenSubscription();
    EXPECT_TRUE(rig.import().importing().get());
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_FALSE(rig.import().importing().get());
    EXPECT_EQ(subscriptionDownloads(rig.service), 1);

    // Once it ended, a call starts a new one.
    EXPECT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    EXPECT_EQ(subscriptionDownloads(rig.service), 2);
}

TEST(MarlowenImport, LeavesExactlyOneServiceProfileTheCurrentOne) {
    ImportRig rig;
    rig.signIn();
    const Profile ordinary = storedProfile(rig, QStringLiteral("https://example.org/sub.yaml"));
    storedProfile(rig, QStringLiteral("https://api.marlowen.net/api/v1/client/subscribe?token=old"));
    // A marker only in the query still marks a service profile.
    storedProfile(rig, QStringLiteral("https://cdn.example.org/s?via=api2.marlowen.com"));
    ASSERT_EQ(serviceProfiles(rig).size(), 2u);

    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    const QString firstToken = *rig.auth().get().authData;
    // A second sign-in (another token) imports again and replaces it.
    rig.auth().logout();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    // Guards the test itself: with the same token twice, the second import would not show that a
    // profile from another sign-in is replaced.
    ASSERT_NE(*rig.auth().get().authData, firstToken);
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));

    const std::vector<Profile> services = serviceProfiles(rig);
    ASSERT_EQ(services.size(), 1u);
    const Profile& imported = services.front();
    EXPECT_EQ(rig.world.container->settings.currentProfileIdProvider(), imported.id);
    // The store numbers the label while the replaced profile still holds it.
    EXPECT_TRUE(imported.label.startsWith(AppLocalizations::current().mwResidentialIpProfile()));
    EXPECT_EQ(imported.autoUpdateDuration, std::chrono::seconds(3600));
    EXPECT_TRUE(imported.url.startsWith(rig.service.bases().front().toString()));
    EXPECT_FALSE(imported.url.contains(QStringLiteral("_t=")));
    EXPECT_TRUE(getProfile(rig.world.container->profiles.get(), ordinary.id).has_value());
    // Three profiles were stored and two imported. The first import replaces the two older service
    // profiles and the second replaces the first one's, so 3 + 2 - 3 leaves the ordinary profile
    // and the newest import.
    EXPECT_EQ(rig.world.container->profiles.get().size(), 2u);

    // The owner marker is the digest of the token, never the token.
    const QString token = *rig.auth().get().authData;
    const std::optional<QString> marker = rig.world.preferences.getString(kMarlowenProfileOwnerKey);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->size(), 64);
    EXPECT_EQ(*marker, marlowenTokenDigest(token));
    // Looks at the file on disk rather than the loaded values, so a token written under any other
    // key would be found too.
    EXPECT_FALSE(rig.preferencesFile().contains(token.toUtf8()));
    EXPECT_TRUE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
}

TEST(MarlowenImport, TheImportsProfileIsKnownAfterTheMirrorsMoved) {
    ImportRig rig;
    rig.signIn();
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    const Profile imported = serviceProfiles(rig).at(0);
    const Profile ordinary = storedProfile(rig, QStringLiteral("https://example.org/sub.yaml"));

    // The next start's mirrors are elsewhere: the URL no longer tells, the import's record does.
    const QList<QUrl> moved{QUrl(QStringLiteral("https://127.0.0.1:9"))};
    EXPECT_FALSE(MarlowenProfileMarkers(moved).isMarlowenProfile(imported));
    // Given the preferences, the markers also consult the recorded ids. Without them, as in the
    // check above, only the profile itself can tell, and its URL points at a mirror that is no
    // longer in the list.
    const MarlowenProfileMarkers markers(moved, &rig.world.preferences);
    EXPECT_TRUE(markers.isMarlowenProfile(imported));
    EXPECT_FALSE(markers.isMarlowenProfile(ordinary));
    EXPECT_EQ(readMarlowenProfileIds(rig.world.preferences), std::vector<qint64>{imported.id});

    // Signed out: the record is empty, and stays.
    runTask(rig.import().clearMarlowenProfiles());
    // The same object now answers differently, so it follows the record in the preferences instead
    // of keeping the ids it saw when it was built.
    EXPECT_FALSE(markers.isMarlowenProfile(imported));
    // An empty list is not the same as no list. A missing record means that no import has kept one
    // yet, the state in which leftovers are recognised by their looks, as the next test shows.
    EXPECT_EQ(readMarlowenProfileIds(rig.world.preferences), std::vector<qint64>{});
}

TEST(MarlowenImport, CopiesThatEarlierImportsLeftOnOtherMirrorsAreFoldedIntoOne) {
    ImportRig rig;
    rig.signIn();
    const QString label = AppLocalizations::current().mwResidentialIpProfile();
    const auto stored = [&rig](const QString& url, const QString& name) {
        Profile profile = runTask(Profile::normal(url, name).saveFile(validProfileYaml(), *rig.world.core));
        rig.profiles.putProfile(profile);
        return profile.id;
    };
    // What an earlier version left: its imports on stand-in mirrors of earlier runs, beside the user's own.
    struct Case {
        QString url, label;
        bool folded;
    };
    // The three folded rows share an https loopback address, the subscribe path and the import's
    // label, bare or with a number in brackets. Each other row breaks that pattern: the fourth by
    // host and path, the fifth by host and label, the sixth by the ending " backup", the seventh
    // by plain http.
    const Case cases[] = {
        {"https://127.0.0.1:9/api/v1/client/subscribe?token=old1", label, true},
        {"https://127.0.0.1:10/api/v1/client/subscribe?token=old2", label + "(1)", true},
        {"https://127.0.0.1:11/api/v1/client/subscribe?token=old3", label + "(2)", true},
        // Neither the label alone nor the path alone makes a profile the service's.
        {"https://example.org/elsewhere.yaml", label + "(3)", false},
        {"https://panel.example.org/api/v1/client/subscribe?token=mine", "My plan", false},
        {"https://127.0.0.1:12/api/v1/client/subscribe?token=old4", label + " backup", false},
        {"http://127.0.0.1:13/api/v1/client/subscribe?token=old5", label + "(4)", false},
    };
    std::vector<std::pair<qint64, bool>> ids;
    for (const Case& c : cases) ids.emplace_back(stored(c.url, c.label), c.folded);
    // Selects a profile that is about to be folded away, so the import has to move the selection
    // to the new one instead of leaving an id that no longer exists.
    rig.world.container->settings.currentProfileIdProvider.set(ids.front().first);
    // Precondition of the folding: no record of imported ids exists yet. If one did, the leftovers
    // would be treated like the profile added at the end of this test, and stay.
    ASSERT_FALSE(readMarlowenProfileIds(rig.world.preferences).has_value());

    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    const std::vector<Profile> services = serviceProfiles(rig);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(rig.world.container->settings.currentProfileIdProvider(), services[0].id);
    // The first three ids must be gone and the other four still there.
    for (const auto& [id, folded] : ids)
        EXPECT_EQ(getProfile(rig.world.container->profiles.get(), id).has_value(), !folded) << id;

    // Once imports keep their record, a profile the user adds later is theirs, whatever its name.
    const qint64 mine = stored("https://127.0.0.1:14/api/v1/client/subscribe?token=mine", label + "(7)");
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    EXPECT_TRUE(getProfile(rig.world.container->profiles.get(), mine).has_value());
    EXPECT_EQ(serviceProfiles(rig).size(), 1u);
}

// Every entry of a zip archive, unpacked.
std::vector<std::pair<QString, QByteArray>> zipContents(const QString& path) {
    std::vector<std::pair<QString, QByteArray>> entries;
    QuaZip zip(path);
    // An archive that does not open gives an empty list, which the caller's check for at least
    // three entries turns into a failure. Otherwise the loop over the entries would pass without
    // having looked at anything.
    if (!zip.open(QuaZip::mdUnzip)) return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly)) entries.emplace_back(zip.getCurrentFileName(), file.readAll());
    }
    return entries;
}

TEST(MarlowenImport, TheTokenStaysOutOfTheBackup) {
    ImportRig rig;
    // An older version's token in the preferences file, moved at start.
    rig.world.startCore();
    const QString token = rig.service.signIn();
    // Has to happen before start(), because the session looks for an older token while it
    // restores. No login follows, so the token seen afterwards can only have come from here.
    ASSERT_TRUE(rig.world.preferences.setString(QString::fromLatin1(kMarlowenTokenKey), token));
    rig.world.preferences.setVersion();
    rig.start();
    ASSERT_EQ(rig.auth().get().authData, token);
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    settleDatabase(rig.world.database);

    StoreAction store{*rig.world.container, rig.world.preferences, *rig.world.core, rig.world.hooks};
    BackupAction backup{*rig.world.container, rig.world.preferences, store};
    const auto entries = zipContents(runTask(backup.backup()));
    ASSERT_GE(entries.size(), 3u);  // the database, the settings and the imported profile
    // Searches the unpacked bytes, since compression would hide the token from a search of the
    // archive itself.
    for (const auto& [name, bytes] : entries) {
        EXPECT_FALSE(bytes.contains(token.toUtf8())) << name.toStdString();
        EXPECT_FALSE(bytes.contains(kPassword.toUtf8())) << name.toStdString();
    }
    EXPECT_FALSE(rig.preferencesFile().contains(token.toUtf8()));
}

TEST(MarlowenImport, OwnershipFollowsTheMarker) {
    ImportRig rig;
    rig.signIn();
    EXPECT_FALSE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
    // A marker alone is not enough: it must be the digest of the token now signed in, and this one
    // belongs to another.
    rig.world.preferences.setString(kMarlowenProfileOwnerKey, marlowenTokenDigest(QStringLiteral("another token")));
    EXPECT_FALSE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    EXPECT_TRUE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));

    // Sign-out clean-up: the service profiles and the marker go, the ordinary one stays current.
    const Profile ordinary = storedProfile(rig, QStringLiteral("https://example.org/sub.yaml"));
    runTask(rig.import().clearMarlowenProfiles());
    EXPECT_TRUE(serviceProfiles(rig).empty());
    // The selection must land on a profile that still exists once the service's are deleted.
    EXPECT_EQ(rig.world.container->settings.currentProfileIdProvider(), ordinary.id);
    EXPECT_FALSE(rig.world.preferences.getString(kMarlowenProfileOwnerKey).has_value());
    EXPECT_FALSE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
}

TEST(MarlowenImport, OrdinaryFailuresGiveFalse) {
    {
        SCOPED_TRACE("no subscription URL");
        ImportRig rig;
        rig.world.startCore();
        rig.start();
        const QString token = rig.service.signIn();
        // Changes all four mirrors, so that trying another one cannot turn up a subscription URL
        // after all. The canned user data has an email and nothing to download from.
        for (int mirror = 1; mirror <= 4; ++mirror)
            rig.service.setMode(mirror, Json{{"mode", "reply"}, {"status", 200}, {"body", R"({"data":{"email":"x@y"}})"}});
        ASSERT_TRUE(runTask(rig.auth().loginWithToken(token)));
        EXPECT_FALSE(runTask(rig.import().importMarlowenSubscription()));
        // Both cases return false, but only this one sets importFailed. A caller that needs to
        // tell a missing URL from a file the core rejected cannot go by the result alone.
        EXPECT_TRUE(rig.import().importFailed().get());
        EXPECT_FALSE(rig.import().importing().get());
    }
    {
        SCOPED_TRACE("the core rejects the file");
        // The list and the mapping are never closed, so this is not valid YAML. The seed is
        // changed before the rig is built because the service takes it at construction.
        ImportRig rig(seedWith([](Json& seed) { seed["subscription"] = "proxies: [ {name: broken"; }));
        rig.signIn();
        EXPECT_FALSE(runTask(rig.import().importMarlowenSubscription()));
        EXPECT_FALSE(rig.import().importFailed().get());
        EXPECT_FALSE(rig.import().importing().get());
        // The rejected download must not leave a profile behind.
        EXPECT_TRUE(rig.world.container->profiles.get().empty());
    }
}

}  // namespace
}  // namespace vantrel::test
