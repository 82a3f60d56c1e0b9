/*
 * Checks how the app's stored data is pruned, wiped and saved, against real files, a database and
 * a running core. Two tests call the path helpers scanOrphanedFiles and isInsideHome directly. The
 * others use a StoreWorld, whose store works on the same container, preferences, core and hooks
 * that the test reads, so a test changes state there and looks for the effect on disk or in the
 * hooks. Files are deleted by the core, so a test that expects them gone calls startCore first.
 */
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "action_test_support.h"
#include "common/debounce.h"
#include "core/actions/store_action.h"
#include "preferences/secret_keys.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// A set makes the comparison independent of the order of the scan. A path outside the root would
// come out with a leading "..", and so would fail the comparison instead of passing unnoticed.
std::set<QString> relativeTo(const QString& root, const std::vector<QString>& paths) {
    std::set<QString> relative;
    for (const QString& p : paths) relative.insert(QDir(root).relativeFilePath(p));
    return relative;
}

struct StoreWorld : ActionWorld {
    // Built from members of the base, which exist before this member and are destroyed after it.
    StoreAction store{*container, preferences, *core, hooks};
};
}  // namespace

TEST(StoreAction, TheScanReportsFilesNoStoredProfileOrScriptNames) {
    const QString home = tempRoot() + "/scan";
    const QString outside = tempRoot() + "/outside";
    writeFile(outside + "/secret.txt", "not ours");
    // profiles/providers/1 is in the list but is not written: it already has to be a folder, since
    // proxies/abc lies under it.
    for (const char* file : {"profiles/1.yaml", "profiles/2.yaml", "profiles/notes.txt", "profiles/providers/1/proxies/abc",
                             "profiles/providers/stray", "profiles/providers/1", "scripts/7.js", "scripts/3.js"})
        if (QString(file) != "profiles/providers/1") writeFile(home + "/" + file, "x");
    // An empty folder of an unknown profile and two links are added as things the scan must pass
    // over: it reports files, and neither a link nor what lies behind one.
    QDir().mkpath(home + "/profiles/providers/9");
    QFile::link(outside + "/secret.txt", home + "/profiles/link.yaml");
    QFile::link(outside, home + "/scripts/linked-folder");

    // Profile 1 and script 3 are the known ids. Of the seven files written, 1.yaml, abc under
    // providers/1 and 3.js belong to them, which leaves four to report.
    EXPECT_EQ(relativeTo(home, scanOrphanedFiles(home, {1}, {3})),
              (std::set<QString>{"profiles/2.yaml", "profiles/notes.txt", "profiles/providers/stray", "scripts/7.js"}));
    // A home that does not exist gives an empty result, not an error.
    EXPECT_TRUE(scanOrphanedFiles(tempRoot() + "/no-such-home", {1}, {3}).empty());
}

TEST(StoreAction, OnlyPathsInsideTheHomeCountAsItsOwn) {
    const QString home = tempRoot() + "/home";
    QDir().mkpath(home + "/profiles");
    QDir().mkpath(tempRoot() + "/elsewhere");
    QFile::link(tempRoot() + "/elsewhere", home + "/escape");
    // Links count on the way to an entry but not for the entry itself: escape is inside,
    // escape/file is in elsewhere. The home is not inside itself, whether written plainly or as
    // profiles/.., which leads back to it.
    const std::vector<std::pair<QString, bool>> cases = {
        {home + "/profiles/1.yaml", true},
        {home + "/profiles", true},
        {home + "/escape", true},  // the link itself, not where it leads
        {home + "/escape/file", false},
        {home + "/profiles/../../elsewhere/file", false},
        {home, false},
        {tempRoot() + "/elsewhere/file", false},
        {home + "/profiles/..", false},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(isInsideHome(path, home), inside) << path.toStdString();
}

TEST(StoreAction, PruningHasTheCoreDeleteOnlyOrphans) {
    StoreWorld w;
    w.startCore();
    Profile kept = Profile::normal(QString(), "kept");
    // The ids tie rows to files: profile 1 owns 1.yaml and what is under providers/1, script 3
    // owns 3.js.
    kept.id = 1;
    w.container->profiles.put(kept);
    Script script{3, "s", QDateTime::currentDateTime()};
    runTask(w.database.put(db::toCompanion(script)));
    for (const char* file : {"profiles/1.yaml", "profiles/2.yaml", "profiles/providers/1/proxies/abc", "scripts/3.js",
                             "scripts/7.js"})
        writeFile(appPath().homeDirPath() + "/" + file, "x");

    runTask(w.store.shakingStore());
    const QString home = appPath().homeDirPath();
    for (const char* gone : {"profiles/2.yaml", "scripts/7.js"}) EXPECT_FALSE(QFileInfo::exists(home + "/" + gone)) << gone;
    for (const char* stays : {"profiles/1.yaml", "profiles/providers/1/proxies/abc", "scripts/3.js"})
        EXPECT_TRUE(QFileInfo::exists(home + "/" + stays)) << stays;
}

// A save waits for the core's verdict with its new text in a temporary file:
// pruning meanwhile leaves that file alone, and removes one a killed save left.
TEST(StoreAction, PruningNeverTakesTheFileOfASaveThatIsRunning) {
    // The delayed reply keeps the save waiting for 1500 ms, and its temporary file on disk, while
    // the pruning runs beside it.
    EnvScope env{{"VANTREL_CORE_DELAY_REPLY", "validateConfig:1500"}};
    StoreWorld w;
    w.startCore();
    Profile profile = Profile::normal(QString(), "p");
    w.container->profiles.put(profile);
    const QDir profiles(appPath().profilesPath());
    const QString leftover = profiles.filePath("temp1712345678901234abcdefgh");
    writeFile(leftover, "half a profile");
    auto saving = profile.saveFile(validProfileYaml(), *w.core);
    // Two temp files are the leftover and the one of the running save. Pruning before the second
    // exists would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return profiles.entryList({"temp*"}, QDir::Files).size() == 2; }));

    runTask(w.store.shakingStore());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // The save can finish with the full text because its temporary file was still there after the
    // pruning.
    const Profile saved = runTask(std::move(saving));
    EXPECT_EQ(readFile(saved.file()), validProfileYaml());
    EXPECT_TRUE(profiles.entryList({"temp*"}, QDir::Files).isEmpty());
}

TEST(StoreAction, PruningFailsWhenTheCoreDoesNotDelete) {
    TimingsScope scope;
    // Shortens the wait for a core that never connects, so the failure comes quickly.
    timings().coreConnectTimeout = 200ms;
    StoreWorld w;  // no core connected: nothing can be deleted
    writeFile(appPath().homeDirPath() + "/scripts/7.js", "x");
    EXPECT_THROW(runTask(w.store.shakingStore()), AppError);
    EXPECT_TRUE(QFileInfo::exists(appPath().homeDirPath() + "/scripts/7.js"));
}

TEST(StoreAction, ClearingWipesTheDataButNothingOutsideAndThenExits) {
    StoreWorld w;
    w.startCore();
    Config config;
    // From here on the test fills the places a wipe has to empty: settings, secrets, the version,
    // the database and the profile files.
    config.davProps = DAVProps{"https://dav.test", "me", "pw"};
    ASSERT_TRUE(runTask(w.preferences.saveConfig(config)));
    runTask(w.secrets.write(kServiceTokenEntry, "service-token"));
    w.preferences.setVersion();
    Profile p = Profile::normal(QString(), "p");
    p.id = 1;
    w.container->profiles.put(p);
    settleDatabase(w.database);
    const QString outside = tempRoot() + "/outside";
    writeFile(outside + "/keep.txt", "not ours");
    writeFile(appPath().getProfilePath("1"), validProfileYaml());
    writeFile(appPath().getProvidersDirPath("1") + "/rules/x", "cache");
    QFile::link(outside, appPath().profilesPath() + "/link");

    runTask(w.store.handleClear());
    EXPECT_EQ(w.hooks.exits, 1);
    EXPECT_FALSE(w.preferences.getConfigMap().has_value());
    EXPECT_EQ(w.preferences.getVersion(), 0);
    EXPECT_EQ(runTask(w.secrets.read(Preferences::kDavPasswordEntry)), std::nullopt);
    EXPECT_EQ(runTask(w.secrets.read(kServiceTokenEntry)), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(appPath().databasePath()));
    // The core deletes what is the app's; a link that leads out of the home it leaves alone.
    const QStringList left = QDir(appPath().profilesPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_TRUE(left.isEmpty() || left == QStringList{"link"}) << left.join(", ").toStdString();
    EXPECT_EQ(readFile(outside + "/keep.txt"), "not ours");
}

TEST(StoreAction, ClearingWithoutAProfilesFolderStillExits) {
    StoreWorld w;
    w.startCore();
    runTask(w.store.handleClear());
    EXPECT_EQ(w.hooks.exits, 1);
    EXPECT_FALSE(QFileInfo::exists(appPath().databasePath()));
}

TEST(StoreAction, ABurstOfSettingsChangesIsSavedOnceItEnds) {
    TimingsScope scope;
    timings().debounceDefault = 200ms;
    StoreWorld w;
    // Five changes 30 ms apart stay within the 200 ms wait, which starts again with every call.
    // After the last pause about 170 ms are left, so the file must still be missing, and the value
    // saved later is the last one, 7005.
    for (int port : {7001, 7002, 7003, 7004, 7005}) {
        w.container->settings.patchClashConfigProvider.update([port](PatchClashConfig c) {
            c.mixedPort = port;
            return c;
        });
        w.store.savePreferencesDebounce();
        spinFor(30ms);
    }
    EXPECT_FALSE(w.preferences.getConfigMap().has_value());  // still waiting
    EXPECT_TRUE(waitUntil([&] { return w.preferences.getConfigMap().has_value(); }, 5s));
    EXPECT_EQ((*w.preferences.getConfigMap())["patchClashConfig"]["mixed-port"], 7005);
}

// The exit flushes: a change still inside its wait is on disk once the flush
// returns, and after a wipe of all data nothing is written back.
TEST(StoreAction, TheExitsFlushSavesAWaitingChangeAtOnceButNothingAfterAWipe) {
    TimingsScope scope;
    // With a wait of one hour, a value found on disk can only come from the flush.
    timings().debounceDefault = 1h;
    StoreWorld w;
    w.container->settings.patchClashConfigProvider.update([](PatchClashConfig c) {
        c.ipv6 = true;
        return c;
    });
    w.store.savePreferencesDebounce();
    runTask(w.store.flushPreferences());
    ASSERT_TRUE(w.preferences.getConfigMap().has_value());
    EXPECT_EQ((*w.preferences.getConfigMap())["patchClashConfig"]["ipv6"], true);
    EXPECT_FALSE(debouncer().isPending(FunctionTag::savePreferences));

    w.startCore();
    // This save is still waiting when the wipe runs. The flush after it must not bring the
    // settings back.
    w.store.savePreferencesDebounce();
    runTask(w.store.handleClear());
    runTask(w.store.flushPreferences());
    EXPECT_FALSE(w.preferences.getConfigMap().has_value());
}
