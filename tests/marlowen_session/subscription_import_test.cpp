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

const QString kEmail = QString::fromLatin1(ServiceHarness::kEmail);
const QString kPassword = QString::fromLatin1(ServiceHarness::kPassword);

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
    void signIn() {
        world.startCore();
        start();
        ASSERT_TRUE(runTask(auth().login(kEmail, kPassword)));
    }
};

TEST(MarlowenImport, TwoCallersShareOneDownload) {
    ImportRig rig;
    rig.signIn();
    rig.service.clearJournal();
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
    EXPECT_EQ(rig.world.container->profiles.get().size(), 2u);

    // The owner marker is the digest of the token, never the token.
    const QString token = *rig.auth().get().authData;
    const std::optional<QString> marker = rig.world.preferences.getString(kMarlowenProfileOwnerKey);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->size(), 64);
    EXPECT_EQ(*marker, marlowenTokenDigest(token));
    EXPECT_FALSE(rig.preferencesFile().contains(token.toUtf8()));
    EXPECT_TRUE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
}

// Every entry of a zip archive, unpacked.
std::vector<std::pair<QString, QByteArray>> zipContents(const QString& path) {
    std::vector<std::pair<QString, QByteArray>> entries;
    QuaZip zip(path);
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
    rig.world.preferences.setString(kMarlowenProfileOwnerKey, marlowenTokenDigest(QStringLiteral("another token")));
    EXPECT_FALSE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));
    ASSERT_TRUE(runTask(rig.import().importMarlowenSubscription()));
    EXPECT_TRUE(runTask(rig.import().marlowenProfileOwnedByCurrentToken()));

    // Sign-out clean-up: the service profiles and the marker go, the ordinary one stays current.
    const Profile ordinary = storedProfile(rig, QStringLiteral("https://example.org/sub.yaml"));
    runTask(rig.import().clearMarlowenProfiles());
    EXPECT_TRUE(serviceProfiles(rig).empty());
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
        for (int mirror = 1; mirror <= 4; ++mirror)
            rig.service.setMode(mirror, Json{{"mode", "reply"}, {"status", 200}, {"body", R"({"data":{"email":"x@y"}})"}});
        ASSERT_TRUE(runTask(rig.auth().loginWithToken(token)));
        EXPECT_FALSE(runTask(rig.import().importMarlowenSubscription()));
        EXPECT_TRUE(rig.import().importFailed().get());
        EXPECT_FALSE(rig.import().importing().get());
    }
    {
        SCOPED_TRACE("the core rejects the file");
        ImportRig rig(seedWith([](Json& seed) { seed["subscription"] = "proxies: [ {name: broken"; }));
        rig.signIn();
        EXPECT_FALSE(runTask(rig.import().importMarlowenSubscription()));
        EXPECT_FALSE(rig.import().importFailed().get());
        EXPECT_FALSE(rig.import().importing().get());
        EXPECT_TRUE(rig.world.container->profiles.get().empty());
    }
}

}  // namespace
}  // namespace vantrel::test
