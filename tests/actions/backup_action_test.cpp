#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "action_test_support.h"
#include "archive/zip_archive.h"
#include "core/actions/backup_action.h"
#include "core/actions/backup_tasks.h"
#include "loopback_servers.h"
#include "network/http_client.h"
#include "webdav_server.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct BackupWorld : ActionWorld {
    // Start-up has stored the settings version by the time anyone backs up.
    explicit BackupWorld(const QString& databasePath = appPath().databasePath()) : ActionWorld(databasePath) {
        preferences.setVersion();
    }
    StoreAction store{*container, preferences, *core, hooks};
    HttpClient http{[] { return QByteArray("Vantrel test"); }};
    BackupAction backup{*container, preferences, store, &http};
    SettingsProviders& settings() { return container->settings; }
};

QStringList zipEntries(const QString& path) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) return {};
    return zip.getFileNameList();
}

QByteArray zipEntry(const QString& path, const QString& name) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList tempFiles() { return QDir(QDir::tempPath()).entryList(QDir::Files); }

Profile profile(qint64 id, const QString& label) {
    Profile p = Profile::normal("https://sub.test/" + QString::number(id), label);
    p.id = id;
    return p;
}

// Everything a user owns, in every kind the archive carries.
void seed(BackupWorld& w) {
    for (const Profile& p : {profile(1, "Home"), profile(2, "Work"), profile(3, "NoFile")}) w.container->profiles.put(p);
    writeFile(appPath().getProfilePath("1"), validProfileYaml("home"));
    writeFile(appPath().getProfilePath("2"), validProfileYaml("work"));
    writeFile(appPath().profilesPath() + "/notes.txt", "stray");
    writeFile(appPath().getProvidersDirPath("1") + "/proxies/0123abcd", "cache");
    runTask(w.database.put(db::toCompanion(Script{9, "main", QDateTime::currentDateTime()})));
    writeFile(appPath().getScriptPath("9"), "function main(c) { return c; }");
    runTask(w.database.rulesDao().put(Rule::parse("DOMAIN-SUFFIX,ads.test,REJECT", 11)));
    runTask(w.database.rulesDao().putProfileAddedRule(1, Rule::parse("DOMAIN,x.test,DIRECT", 12)));
    runTask(w.database.rulesDao().putDisabledLink(2, 11));
    ProxyGroup group;
    group.profileId = 2;
    group.id = 21;
    group.name = "G";
    group.proxies = std::vector<QString>{"work"};
    runTask(w.database.setProfileCustomData(2, {group}, {Rule::parse("MATCH,G", 13)}));

    w.settings().patchClashConfigProvider.update([](PatchClashConfig c) {
        c.mixedPort = 17890;
        return c;
    });
    w.settings().currentProfileIdProvider.set(2);
    w.settings().davSettingProvider.set(DAVProps{"https://dav.test/remote", "me", "p4ssw0rd-secret"});
    w.settings().excludeSSIDsProvider.set(QStringList{"home-wifi"});
    w.preferences.setVersion();
    settleDatabase(w.database);
}

// What a restore must give back, as comparable texts.
struct Snapshot {
    std::vector<QString> profiles;
    std::vector<QString> scripts;
    std::vector<QString> globalRules;
    std::vector<QString> addedRules;
    std::vector<QString> disabledRules;
    std::vector<QString> customRules;
    std::vector<QString> groups;
    std::map<QString, QByteArray> files;
    bool operator==(const Snapshot&) const = default;
};

std::vector<QString> texts(const std::vector<Rule>& rules) {
    std::vector<QString> out;
    for (const Rule& r : rules) out.push_back(QString::number(r.id) + " " + r.rawValue());
    return out;
}

Snapshot snapshot(db::Database& database) {
    Snapshot s;
    for (const Profile& p : runTask(database.profilesDao().query().get()))
        s.profiles.push_back(QString::number(p.id) + " " + p.label + " " + p.url);
    for (const Script& sc : runTask(database.scriptsDao().query().get())) s.scripts.push_back(QString::number(sc.id) + " " + sc.label);
    s.globalRules = texts(runTask(database.rulesDao().query().get()));
    s.addedRules = texts(runTask(database.rulesDao().queryProfileAddedRules(1).get()));
    s.disabledRules = texts(runTask(database.rulesDao().queryProfileDisabledRules(2).get()));
    s.customRules = texts(runTask(database.rulesDao().queryProfileCustomRules(2).get()));
    for (const ProxyGroup& g : runTask(database.proxyGroupsDao().query(2).get())) s.groups.push_back(QString::number(g.id) + " " + g.name);
    for (const char* file : {"profiles/1.yaml", "profiles/2.yaml", "profiles/3.yaml", "scripts/9.js"})
        s.files[file] = readFile(appPath().homeDirPath() + "/" + file);
    return s;
}

void wipeHome() {
    for (const QString& folder : {appPath().profilesPath(), appPath().scriptsDirPath()}) QDir(folder).removeRecursively();
    QFile::remove(appPath().databasePath());
    QFile::remove(appPath().sharedPreferencesPath());
}

// A backup archive made by hand: "config.json" and any other entries.
void writeArchive(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
    const QString folder = tempRoot() + "/archive-src";
    ZipWriter zip(path);
    int n = 0;
    for (const auto& [name, bytes] : entries) {
        const QString source = folder + "/" + QString::number(n++);
        writeFile(source, bytes);
        zip.addFile(name, source);
    }
    zip.close();
}
}  // namespace

TEST(BackupAction, TheArchiveHoldsDatabaseSettingsAndFilesInThatOrder) {
    BackupWorld w;
    seed(w);
    const QStringList before = tempFiles();
    const QString archive = runTask(w.backup.backup());
    EXPECT_TRUE(archive.startsWith(QDir::tempPath()));
    // Only the archive is new in the temporary folder: its parts are gone.
    EXPECT_EQ(tempFiles().size(), before.size() + 1);

    // Profiles as the database lists them; a profile without its file has no entry.
    EXPECT_EQ(zipEntries(archive),
              (QStringList{"database.sqlite", "config.json", "profiles/1.yaml", "profiles/2.yaml", "scripts/9.js"}));
    const Json settings = parseJson(zipEntry(archive, "config.json"));
    EXPECT_EQ(settings["version"], Preferences::kVersion);
    EXPECT_EQ(settings["currentProfileId"], 2);
    EXPECT_EQ(settings["davProps"]["user"], "me");
    EXPECT_FALSE(settings["davProps"].contains("password"));
    for (const QString& name : zipEntries(archive)) EXPECT_FALSE(zipEntry(archive, name).contains("p4ssw0rd-secret")) << name.toStdString();

    // The database entry is a whole database holding the live rows.
    writeFile(tempRoot() + "/check/database.sqlite", zipEntry(archive, "database.sqlite"));
    db::Database copy(tempRoot() + "/check/database.sqlite");
    EXPECT_EQ(runTask(copy.profilesDao().query().get()).size(), 3u);
    EXPECT_EQ(texts(runTask(copy.rulesDao().query().get())), (std::vector<QString>{"11 DOMAIN-SUFFIX,ads.test,REJECT"}));
    copy.close();
}

TEST(BackupAction, RestoringIntoAFreshHomeGivesEverythingBack) {
    Snapshot original;
    Config originalSettings;
    {
        BackupWorld w;
        seed(w);
        original = snapshot(w.database);
        originalSettings = w.settings().configProvider();
        const QString archive = runTask(w.backup.backup());
        QFile::remove(appPath().backupFilePath());
        ASSERT_TRUE(QFile::copy(archive, appPath().backupFilePath()));
    }
    const QByteArray archiveBytes = readFile(appPath().backupFilePath());
    wipeHome();
    writeFile(appPath().backupFilePath(), archiveBytes);

    BackupWorld fresh;
    ASSERT_TRUE(runTask(fresh.database.profilesDao().query().get()).empty());
    runTask(fresh.backup.restore(RestoreOption::all));

    EXPECT_EQ(snapshot(fresh.database), original);
    Config expected = originalSettings;
    expected.davProps->password.clear();  // not in the archive, and none was held
    expected.excludeSSIDs = QStringList();  // stays as it was here
    EXPECT_EQ(fresh.settings().configProvider(), expected);
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
    EXPECT_TRUE(QFileInfo::exists(appPath().backupFilePath()));
    // The restored settings reach the preferences with the debounced save.
    EXPECT_TRUE(waitUntil([&] { return fresh.preferences.getConfigMap().has_value(); }, 5s));
    EXPECT_EQ((*fresh.preferences.getConfigMap())["currentProfileId"], 2);
}

TEST(BackupAction, TheStrategyDecidesWhetherOtherProfilesStay) {
    BackupWorld w;
    for (const Profile& p : {profile(2, "B-new"), profile(3, "C")}) w.container->profiles.put(p);
    settleDatabase(w.database);
    QFile::copy(runTask(w.backup.backup()), appPath().backupFilePath());

    const std::vector<std::pair<RestoreStrategy, std::vector<qint64>>> cases = {
        {RestoreStrategy::compatible, {1, 2, 3}},
        {RestoreStrategy::override, {2, 3}},
    };
    for (const auto& [strategy, ids] : cases) {
        runTask(w.database.restore({profile(1, "A"), profile(2, "B-old")}, {}, {}, {}, {}, true));
        w.settings().appSettingProvider.update([strategy](AppSettingProps a) {
            a.restoreStrategy = strategy;
            return a;
        });
        w.settings().patchClashConfigProvider.update([](PatchClashConfig c) {
            c.mixedPort = 12345;
            return c;
        });
        runTask(w.backup.restore(RestoreOption::onlyProfiles));
        std::vector<qint64> restored;
        QString labelOfB;
        for (const Profile& p : runTask(w.database.profilesDao().query().get())) {
            restored.push_back(p.id);
            if (p.id == 2) labelOfB = p.label;
        }
        std::sort(restored.begin(), restored.end());
        EXPECT_EQ(restored, ids) << enumToString(strategy).toStdString();
        EXPECT_EQ(labelOfB, "B-new");
        // Only the profiles were restored: the settings stay.
        EXPECT_EQ(w.settings().patchClashConfigProvider().mixedPort, 12345);
        EXPECT_EQ(w.settings().appSettingProvider().restoreStrategy, strategy);
    }
}

TEST(BackupAction, AnArchiveWithOnlySettingsRestoresOnlySettings) {
    BackupWorld w;
    w.container->profiles.put(profile(1, "A"));
    settleDatabase(w.database);
    writeArchive(appPath().backupFilePath(),
                 {{"config.json", R"({"version": 6, "patchClashConfig": {"mixed-port": 23456}, "currentProfileId": 1})"}});

    runTask(w.backup.restore(RestoreOption::onlyProfiles));
    EXPECT_EQ(w.settings().patchClashConfigProvider().mixedPort, PatchClashConfig{}.mixedPort);

    runTask(w.backup.restore(RestoreOption::all));
    EXPECT_EQ(w.settings().patchClashConfigProvider().mixedPort, 23456);
    EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 1u);
}

TEST(BackupAction, AnArchiveWithoutVersionIsImportedAsLegacyData) {
    BackupWorld w;
    writeArchive(appPath().backupFilePath(),
                 {{"config.json", R"({"currentProfileId": "old1",
                      "rules": [{"id": "r1", "value": "DOMAIN,legacy.test,DIRECT"}],
                      "profiles": [{"id": "old1", "label": "Legacy", "url": "https://sub.test/legacy",
                                    "autoUpdateDuration": 86400000000,
                                    "overwrite": {"type": "standard", "standardOverwrite": {"disabledRuleIds": ["r1"]}}}]})"},
                  {"profiles/old1.yaml", validProfileYaml("legacy")}});
    runTask(w.backup.restore(RestoreOption::all));

    const auto profiles = runTask(w.database.profilesDao().query().get());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].label, "Legacy");
    EXPECT_EQ(w.settings().currentProfileIdProvider(), profiles[0].id);
    EXPECT_EQ(readFile(profiles[0].file()), validProfileYaml("legacy"));
    EXPECT_EQ(texts(runTask(w.database.rulesDao().queryProfileDisabledRules(profiles[0].id).get())).size(), 1u);
}

TEST(BackupAction, AFailedRestoreChangesNothingAndLeavesNoRestoreFolder) {
    BackupWorld w;
    w.container->profiles.put(profile(1, "A"));
    settleDatabase(w.database);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no archive", [] { QFile::remove(appPath().backupFilePath()); }},
        {"not a zip", [] { writeFile(appPath().backupFilePath(), "plain text"); }},
        {"no settings", [] { writeArchive(appPath().backupFilePath(), {{"profiles/1.yaml", "x"}}); }},
        {"settings not an object", [] { writeArchive(appPath().backupFilePath(), {{"config.json", "[1, 2]"}}); }},
        {"unreadable settings",
         [] {
             writeArchive(appPath().backupFilePath(),
                          {{"config.json", R"({"version": 6, "patchClashConfig": "broken"})"},
                           {"profiles/9.yaml", "x"}});
         }},
    };
    for (const auto& [name, prepare] : cases) {
        prepare();
        EXPECT_THROW(runTask(w.backup.restore(RestoreOption::all)), AppError) << name;
        EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath())) << name;
        EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 1u) << name;
        EXPECT_EQ(w.settings().configProvider(), Config{}) << name;
    }
    writeArchive(appPath().backupFilePath(), {{"profiles/1.yaml", "x"}});
    try {
        runTask(w.backup.restore(RestoreOption::all));
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Invalid backup file");
    }
}

// An archive with entries exactly as given, links included, as a hostile sender could make it.
struct RawEntry {
    QString name;
    QByteArray content;
    bool symlink = false;
};
void writeRawArchive(const QString& path, const std::vector<RawEntry>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& e : entries) {
        QuaZipNewInfo info(e.name);
        if (e.symlink) info.externalAttr = quint32(S_IFLNK | 0777) << 16;
        QuaZipFile out(&zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly, info));
        out.write(e.content);
        out.close();
    }
    zip.close();
}

// Every file below `root`, relative, for "nothing new appeared" checks.
QStringList filesBelow(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

const QByteArray kSettings = R"({"version": 6, "patchClashConfig": {"mixed-port": 20000}})";

TEST(BackupAction, CraftedArchivesAreRefusedAndNothingIsWritten) {
    BackupWorld w;
    w.container->profiles.put(profile(1, "A"));
    settleDatabase(w.database);
    const std::vector<std::pair<const char*, std::vector<RawEntry>>> cases = {
        {"climbs out", {{"config.json", kSettings}, {"../evil", "x"}}},
        {"climbs out later", {{"config.json", kSettings}, {"profiles/../../evil", "x"}}},
        {"absolute", {{"config.json", kSettings}, {"/tmp/evil", "x"}}},
        {"backslash", {{"config.json", kSettings}, {"profiles\\1.yaml", "x"}}},
        {"backslash climbing", {{"config.json", kSettings}, {"..\\evil", "x"}}},
        {"drive letter", {{"config.json", kSettings}, {"C:/evil", "x"}}},
        {"drive-relative", {{"config.json", kSettings}, {"C:evil", "x"}}},
        {"link", {{"config.json", kSettings}, {"profiles/1.yaml", "/etc/passwd", true}}},
        {"link named like the settings", {{"config.json", "/etc/hostname", true}}},
    };
    const QStringList before = filesBelow(tempRoot());
    for (const auto& [name, entries] : cases) {
        writeRawArchive(appPath().backupFilePath(), entries);
        EXPECT_THROW(runTask(w.backup.restore(RestoreOption::all)), AppError) << name;
        EXPECT_EQ(w.settings().patchClashConfigProvider().mixedPort, PatchClashConfig{}.mixedPort) << name;
        EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 1u) << name;
        EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath())) << name;
        QStringList now = filesBelow(tempRoot());
        now.removeAll(QDir(tempRoot()).relativeFilePath(appPath().backupFilePath()));
        QStringList expected = before;
        expected.removeAll(QDir(tempRoot()).relativeFilePath(appPath().backupFilePath()));
        EXPECT_EQ(now, expected) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::rootPath() + "tmp/evil"));
    EXPECT_FALSE(QFileInfo::exists(appPath().homeDirPath() + "/../evil"));
}

TEST(BackupAction, TooManyOrTooLargeEntriesAreRefusedBeforeUnpacking) {
    BackupWorld w;
    const QString home = appPath().homeDirPath();
    std::vector<RawEntry> many{{"config.json", kSettings}};
    for (int i = 1; i <= 10; ++i) many.push_back({QStringLiteral("profiles/%1.yaml").arg(i), "x"});
    writeRawArchive(appPath().backupFilePath(), many);
    EXPECT_THROW(unpackBackup(home, "invalid", 1 << 20, 10), AppError);
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
    EXPECT_NO_THROW(unpackBackup(home, "invalid", 1 << 20, 11));

    // Zeros pack into almost nothing: the unpacked sizes count.
    writeRawArchive(appPath().backupFilePath(), {{"config.json", kSettings}, {"profiles/1.yaml", QByteArray(64 * 1024, ' ')}});
    EXPECT_LT(QFileInfo(appPath().backupFilePath()).size(), 4 * 1024);
    QDir(appPath().restoreDirPath()).removeRecursively();
    EXPECT_THROW(unpackBackup(home, "invalid", 32 * 1024), AppError);
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
    EXPECT_NO_THROW(unpackBackup(home, "invalid", 128 * 1024));
    QDir(appPath().restoreDirPath()).removeRecursively();
}

TEST(BackupAction, OnlyTheEntriesOfTheBackupLayoutAreTaken) {
    const std::vector<std::pair<QString, bool>> names = {
        {"config.json", true},         {"database.sqlite", true},      {"profiles/12.yaml", true},
        {"profiles/old-id_1.yaml", true}, {"scripts/9.js", true},      {"notes.txt", false},
        {"profiles/1.yml", false},     {"profiles/a/1.yaml", false},   {"profiles/.yaml", false},
        {"scripts/main.js", false},    {"scripts/9.js.exe", false},    {"Config.json", false},
        {"restore/config.json", false}, {"profiles/1.yaml/", false},
    };
    for (const auto& [name, taken] : names) EXPECT_EQ(isBackupLayoutEntry(name), taken) << name.toStdString();

    BackupWorld w;
    writeRawArchive(appPath().backupFilePath(), {{"config.json", kSettings},
                                                 {"notes.txt", "stray"},
                                                 {"profiles/7.yaml", "p"},
                                                 {"profiles/sub/8.yaml", "p"},
                                                 {"scripts/run.sh", "rm -rf"},
                                                 {"profiles/", ""}});
    unpackBackup(appPath().homeDirPath(), "invalid");
    EXPECT_EQ(filesBelow(appPath().restoreDirPath()), (QStringList{"config.json", "profiles/7.yaml"}));
    QDir(appPath().restoreDirPath()).removeRecursively();
}

TEST(BackupAction, TheArchivesDatabaseIsOnlyRead) {
    BackupWorld w;
    w.container->profiles.put(profile(1, "A"));
    settleDatabase(w.database);
    const QString archive = runTask(w.backup.backup());
    const QString unpacked = tempRoot() + "/ro/database.sqlite";
    writeFile(unpacked, zipEntry(archive, "database.sqlite"));

    // Also an older schema, which is upgraded in the copy only.
    for (const int version : {db::kSchemaVersion, 1}) {
        {
            db::Connection c;
            c.open(unpacked);
            c.setUserVersion(version);
            c.close();
        }
        const QByteArray bytes = readFile(unpacked);
        const QString copy = readableBackupDatabase(unpacked);
        EXPECT_NE(copy, unpacked);
        db::Database backup(copy);
        EXPECT_EQ(runTask(backup.profilesDao().query().get()).size(), 1u) << version;
        backup.close();
        EXPECT_EQ(readFile(unpacked), bytes) << version;
        EXPECT_EQ(QDir(tempRoot() + "/ro").entryList(QDir::Files), (QStringList{"database-copy.sqlite", "database.sqlite"}));
    }
    writeFile(unpacked, "not a database");
    EXPECT_THROW(readableBackupDatabase(unpacked), AppError);
    EXPECT_FALSE(QFileInfo::exists(tempRoot() + "/ro/database-copy.sqlite"));
}

TEST(BackupAction, TheWebDAVPasswordStaysOnlyForTheSameAccount) {
    BackupWorld w;
    const DAVProps held{"https://dav.test/remote", "me", "held-password"};
    const DAVProps typed{"https://me:held-password@dav.test/remote", "", ""};
    const std::vector<std::tuple<DAVProps, QString, QString, QString>> cases = {
        {held, "https://dav.test/remote", "me", "held-password"},  // same server and account
        {typed, "https://dav.test/remote", "me", "held-password"},
        {held, "https://other.test/remote", "me", ""},  // never handed to another server
        {held, "https://dav.test/remote", "someone", ""},
        {typed, "https://dav.test/remote", "someone", ""},
    };
    for (const auto& [current, uri, user, expected] : cases) {
        w.settings().davSettingProvider.set(current);
        const Json dav{{"uri", uri.toStdString()}, {"user", user.toStdString()}, {"fileName", "backup.zip"}};
        writeArchive(appPath().backupFilePath(), {{"config.json", dumpJson(Json{{"version", 6}, {"davProps", dav}}).toUtf8()}});
        runTask(w.backup.restore(RestoreOption::all));
        ASSERT_TRUE(w.settings().davSettingProvider().has_value());
        EXPECT_EQ(w.settings().davSettingProvider()->password, expected) << uri.toStdString() << " " << user.toStdString();
    }
}

TEST(BackupAction, BackupAndRestoreOnWebDAV) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    BackupWorld w;
    seed(w);
    const Snapshot original = snapshot(w.database);
    const auto client = w.backup.davClient(DAVProps{server.url(), server.user(), server.password()});
    const QStringList before = tempFiles();

    EXPECT_TRUE(runTask(w.backup.backupOnWebDAV(*client)));
    EXPECT_EQ(tempFiles(), before);  // the temporary archive is gone
    EXPECT_TRUE(QFileInfo::exists(server.root() + "/Marlowen marlowen/backup.zip"));

    w.container->profiles.del(1);
    runTask(w.database.rulesDao().delAll({11}));
    QFile::remove(appPath().getProfilePath("1"));
    settleDatabase(w.database);
    ASSERT_NE(snapshot(w.database), original);
    runTask(w.backup.restoreOnWebDAV(*client, RestoreOption::all));
    EXPECT_EQ(snapshot(w.database), original);

    // An upload the server refuses still removes the temporary archive.
    const auto refused = w.backup.davClient(DAVProps{server.url(), server.user(), "wrong"});
    EXPECT_THROW(runTask(w.backup.backupOnWebDAV(*refused)), AppError);
    EXPECT_EQ(tempFiles(), before);

    // Without the app's HTTP client there is no WebDAV.
    BackupAction local{*w.container, w.preferences, w.store};
    EXPECT_THROW(local.davClient(DAVProps{server.url(), server.user(), server.password()}), AppError);
}

TEST(BackupAction, ALocalBackupIsSavedWhereTheUserChooses) {
    BackupWorld w;
    seed(w);
    const QStringList before = tempFiles();
    ScriptedPicker picker;
    picker.answer = tempRoot() + "/downloads/mine.zip";
    EXPECT_TRUE(runTask(w.backup.backupOnLocal(picker)));
    EXPECT_EQ(zipEntries(*picker.answer).first(), "database.sqlite");
    picker.answer = std::nullopt;
    EXPECT_FALSE(runTask(w.backup.backupOnLocal(picker)));
    EXPECT_EQ(tempFiles(), before);

    w.container->profiles.del(2);
    settleDatabase(w.database);
    runTask(w.backup.restoreOnLocal(tempRoot() + "/downloads/mine.zip", RestoreOption::onlyProfiles));
    EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 3u);
    EXPECT_THROW(runTask(w.backup.restoreOnLocal(tempRoot() + "/downloads/none.zip", RestoreOption::all)), AppError);
}

TEST(BackupAction, RestoresStartedTogetherRunOneAfterTheOther) {
    BackupWorld w;
    // Two archives on the server, each setting its own mixed port.
    ScriptedHttpServer server;
    server.on("MKCOL /Marlowen marlowen/", {201});
    for (const auto& [file, port] : {std::pair{"a.zip", 20001}, std::pair{"b.zip", 20002}}) {
        const QString archive = tempRoot() + "/" + file;
        writeArchive(archive, {{"config.json", dumpJson(Json{{"version", 6}, {"patchClashConfig", {{"mixed-port", port}}}}).toUtf8()}});
        server.on(QStringLiteral("GET /Marlowen marlowen/") + file, {200, readFile(archive)});
    }
    const auto a = w.backup.davClient(DAVProps{server.base(), "u", "p", "a.zip"});
    const auto b = w.backup.davClient(DAVProps{server.base(), "u", "p", "b.zip"});

    auto first = w.backup.restoreOnWebDAV(*a, RestoreOption::all);
    auto second = w.backup.restoreOnWebDAV(*b, RestoreOption::all);
    auto backup = w.backup.backup();
    EXPECT_NO_THROW(runTask(std::move(first)));
    EXPECT_NO_THROW(runTask(std::move(second)));
    const QString archive = runTask(std::move(backup));

    // The second restore asked the server nothing before the first was
    // done with its archive, and the backup waited for both.
    QStringList asked;
    for (const auto& request : server.requests()) asked << QString::fromUtf8(request.method + ' ' + request.target);
    EXPECT_EQ(asked, (QStringList{"MKCOL /Marlowen%20marlowen/", "GET /Marlowen%20marlowen/a.zip",
                                  "MKCOL /Marlowen%20marlowen/", "GET /Marlowen%20marlowen/b.zip"}));
    EXPECT_EQ(w.settings().patchClashConfigProvider().mixedPort, 20002);
    EXPECT_EQ(parseJson(zipEntry(archive, "config.json"))["patchClashConfig"]["mixed-port"], 20002);
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
}

TEST(BackupAction, AnAccountTypedIntoTheAddressReachesNeitherArchiveNorSettingsFile) {
    BackupWorld w;
    w.settings().davSettingProvider.set(DAVProps{"https://me:typed-secret@dav.test/remote", "", ""});
    const QString archive = runTask(w.backup.backup());
    EXPECT_EQ(parseJson(zipEntry(archive, "config.json"))["davProps"],
              Json::parse(R"({"uri": "https://dav.test/remote", "user": "me", "fileName": "backup.zip"})"));
    for (const QString& name : zipEntries(archive)) EXPECT_FALSE(zipEntry(archive, name).contains("typed-secret")) << name.toStdString();

    // An archive of an earlier version kept the address as typed: the
    // account moves to its fields and the password to the protected store.
    writeArchive(appPath().backupFilePath(),
                 {{"config.json",
                   R"({"version": 6, "davProps": {"uri": "https://old:archived-secret@dav.test/remote", "user": "", "fileName": "b.zip"}})"}});
    runTask(w.backup.restore(RestoreOption::all));
    EXPECT_EQ(w.settings().davSettingProvider(), (DAVProps{"https://dav.test/remote", "old", "archived-secret", "b.zip"}));
    ASSERT_TRUE(waitUntil([&] { return w.preferences.getConfigMap().has_value(); }, 5s));
    EXPECT_EQ((*w.preferences.getConfigMap())["davProps"]["uri"], "https://dav.test/remote");
    for (const char* secret : {"typed-secret", "archived-secret"})
        EXPECT_FALSE(readFile(appPath().sharedPreferencesPath()).contains(secret)) << secret;
    EXPECT_EQ(runTask(w.secrets.read(Preferences::kDavPasswordEntry)), "archived-secret");
}

TEST(BackupAction, LogsAreExportedOneLinePerEntry) {
    BackupWorld w;
    EXPECT_EQ(encodeLogs({}), "");
    w.container->app.addLog(Log{LogLevel::info, "[APP] first", "2024-05-01 10:00:00"});
    w.container->app.addLog(Log{LogLevel::error, "second", "2024-05-01 10:00:01"});
    ScriptedPicker picker;
    picker.answer = tempRoot() + "/downloads/app.log";
    const QStringList before = tempFiles();
    EXPECT_TRUE(runTask(exportLogs(w.container->app, picker)));
    EXPECT_EQ(readFile(*picker.answer),
              "Log(logLevel: LogLevel.info, payload: [APP] first, dateTime: 2024-05-01 10:00:00)\n"
              "Log(logLevel: LogLevel.error, payload: second, dateTime: 2024-05-01 10:00:01)");
    picker.answer = std::nullopt;
    EXPECT_FALSE(runTask(exportLogs(w.container->app, picker)));
    EXPECT_EQ(tempFiles(), before);
}
