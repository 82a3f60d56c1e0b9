#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "common/app_path.h"
#include "common/replacement_file.h"
#include "database/database.h"
#include "l10n/app_localizations.h"
#include "migration/migration.h"
#include "models/config.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"
#include "providers/builtin_dns.h"
#include "providers/global_state.h"
#include "support/test_support.h"

using vantrel::test::readFile;

using namespace vantrel;

namespace {
struct RecordingHooks : AppStartHooks {
    std::vector<QString> calls;
    std::optional<WindowProps> window;
    QLocale platform{QLocale::Japanese, QLocale::Japan};
    QLocale platformLocale() override { return platform; }
    QCoro::Task<> initWindow(WindowProps props) override {
        window = props;
        co_return;
    }
    std::optional<QString> resetAsked;
    bool resetAnswer = false;
    QCoro::Task<bool> confirmDataReset(QString message) override {
        resetAsked = message;
        co_return resetAnswer;
    }
    void installErrorHandler() override { calls.push_back("errorHandler"); }
    void updateTray() override { calls.push_back("tray"); }
    void autoUpdateProfiles() override { calls.push_back("autoUpdate"); }
    void autoCheckUpdate() override { calls.push_back("checkUpdate"); }
    void updateAutoLaunch(bool) override { calls.push_back("autoLaunch"); }
    void showWindow(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    QCoro::Task<> connectCore() override {
        appLog("connecting");
        calls.push_back("connectCore");
        co_return;
    }
    QCoro::Task<> initCore() override {
        calls.push_back("initCore");
        co_return;
    }
    QCoro::Task<> initStatus() override {
        calls.push_back("initStatus");
        co_return;
    }
    void checkPermissions() override { calls.push_back("permissions"); }
    QCoro::Task<> handleExit() override {
        calls.push_back("exit");
        co_return;
    }
};

struct Home {
    QString root;
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<db::Database> database;
    RecordingHooks hooks;
    GlobalState state;

    explicit Home(const QString& name, const QByteArray& store = {}) {
        root = test::tempRoot() + "/startup-" + name;
        QDir().mkpath(root);
        if (!store.isEmpty()) {
            QFile f(root + "/shared_preferences.json");
            f.open(QIODevice::WriteOnly);
            f.write(store);
        }
        prefs = std::make_unique<Preferences>(root + "/shared_preferences.json", secrets);
        database = std::make_unique<db::Database>(root + "/database.sqlite");
    }
    void init() { test::runTask(state.init(10, *database, *prefs, hooks)); }
    QString storePath() const { return root + "/shared_preferences.json"; }
};

// A store file from a fixture that gives "config" and "clash_config" as
// objects; the store keeps them as texts.
QByteArray storeFromFixture(const QString& name) {
    Json store = Json::parse(readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/settings/migration/") + name).toStdString());
    for (const char* key : {"config", "clash_config"})
        if (store.contains(key)) store[key] = store[key].dump();
    return QByteArray::fromStdString(store.dump());
}
}  // namespace

TEST(StartUp, FirstStartSavesDefaultsWithoutSystemProxyButWithTun) {
    Home home("first");
    home.init();
    const Config saved = Config::realFromJson(home.prefs->getConfigMap());
    EXPECT_FALSE(saved.networkProps.systemProxy);
    EXPECT_TRUE(saved.patchClashConfig.tun.enable);
    EXPECT_EQ(home.prefs->getVersion(), 6);

    const Dns dns = home.state.container().settings.patchClashConfigProvider().dns;
    EXPECT_TRUE(dns.fallback.isEmpty());
    EXPECT_FALSE(saved.patchClashConfig.dns.fallback.isEmpty());  // not saved here
    for (const auto& [key, value] : builtinNameserverPolicy()) EXPECT_EQ(dns.nameserverPolicy.value(key), value);
    EXPECT_EQ(home.state.container().app.versionProvider(), 10);
    ASSERT_TRUE(home.hooks.window.has_value());
}

TEST(StartUp, StoredPolicyKeepsItsOrderWithBuiltInsPutIn) {
    Config stored;
    stored.patchClashConfig.dns.nameserverPolicy = {{"+.mine.test", "1.1.1.1"}, {builtinNameserverPolicy()[3].first, "9.9.9.9"}};
    const QByteArray store = QStringLiteral(R"({"version": 6, "config": %1})")
                                 .arg(QString::fromStdString(Json(toStd(dumpJson(stored.toJson()))).dump()))
                                 .toUtf8();
    Home home("policy", store);
    home.init();
    const auto& policy = home.state.container().settings.patchClashConfigProvider().dns.nameserverPolicy;
    const auto keys = policy.keys();
    ASSERT_EQ(keys.size(), 1 + builtinNameserverPolicy().size());
    EXPECT_EQ(keys[0], "+.mine.test");
    EXPECT_EQ(keys[1], builtinNameserverPolicy()[3].first);
    EXPECT_EQ(policy.value(keys[1]), builtinNameserverPolicy()[3].second);
}

TEST(StartUp, StoredProfilesAreReorderedDensely) {
    Home home("profiles");
    Profile a = Profile::normal(QString(), "A");
    a.id = 2;
    a.order = 7;
    Profile b = Profile::normal(QString(), "B");
    b.id = 1;
    const auto rowA = db::toCompanion(a);
    const auto rowB = db::toCompanion(b);
    test::runTask(home.database->put(rowA));
    test::runTask(home.database->put(rowB));
    home.init();
    auto& profiles = home.state.container().profiles;
    ASSERT_TRUE(test::waitUntil([&] { return profiles.get().size() == 2 && profiles.get()[1].order == 1; }));
    EXPECT_EQ(profiles.get()[0].label, "A");
}

TEST(StartUp, AttachRunsTheAppStepsOnceAndThenLogsIntoTheApp) {
    Home home("attach");
    home.init();
    testing::internal::CaptureStderr();
    test::runTask(home.state.attach());
    test::runTask(home.state.attach());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(home.hooks.calls, (std::vector<QString>{"errorHandler", "tray", "autoUpdate", "checkUpdate", "autoLaunch", "show",
                                                      "connectCore", "initCore", "initStatus", "permissions"}));
    auto& app = home.state.container().app;
    EXPECT_TRUE(app.initProvider());
    EXPECT_TRUE(app.logsProvider()->empty());  // "connecting" went to the console only
    appLog("after attach");
    ASSERT_EQ(app.logsProvider()->size(), 1u);
    EXPECT_EQ(app.logsProvider()->items().back().payload, "[APP] after attach");
    EXPECT_TRUE(home.state.isAttached());
}

// Nothing may run on default settings before the user decided: such a start
// would already undo what they set (their start-at-login entry, say).
TEST(StartUp, AStoreThatFailsToLoadIsAskedAboutBeforeAnyStepRuns) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "clear" : "keep");
        Home home(agree ? "broken-store-clear" : "broken-store-keep", "{broken");
        home.hooks.resetAnswer = agree;
        testing::internal::CaptureStderr();
        if (!agree) {
            EXPECT_THROW(home.init(), StartDeclined);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(home.hooks.resetAsked, AppLocalizations::current().cacheCorrupt());  // in the platform's Japanese
            EXPECT_FALSE(home.state.hasContainer());
            EXPECT_FALSE(home.hooks.window.has_value());
            EXPECT_EQ(readFile(home.storePath()), "{broken");
            EXPECT_EQ(QDir(home.root).entryList(QDir::Files), QStringList{"shared_preferences.json"})
                << "no copy, no database, nothing written";
            continue;
        }
        home.init();
        test::runTask(home.state.attach());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(home.hooks.resetAsked, AppLocalizations::current().cacheCorrupt());  // in the platform's Japanese
        const QStringList copies = QDir(home.root).entryList({"shared_preferences.damaged-*.json"});
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(home.root + "/" + copies[0]), "{broken");
        // A first start on a new store, and the usual steps after the first frame.
        EXPECT_TRUE(home.prefs->isInit());
        const Config saved = Config::realFromJson(home.prefs->getConfigMap());
        EXPECT_FALSE(saved.networkProps.systemProxy);
        EXPECT_TRUE(saved.patchClashConfig.tun.enable);
        EXPECT_EQ(home.hooks.calls, (std::vector<QString>{"errorHandler", "tray", "autoUpdate", "checkUpdate", "autoLaunch",
                                                          "show", "connectCore", "initCore", "initStatus", "permissions"}));
        EXPECT_TRUE(home.state.dialogs().dialogs().get().empty());
    }
}

// One wrong field resets its section: said in the log, and the settings as
// stored kept beside the store before a save writes the defaults over them.
TEST(StartUp, ASectionThatFallsBackToItsDefaultsIsLoggedAndKept) {
    struct Case {
        const char* name;
        int version;
        const char* section;
        Json stored;  // the section as stored
    };
    const std::vector<Case> cases = {
        {"app", 6, "appSettingProps", {{"autoLaunch", true}, {"testUrl", 5}}},
        {"theme", 6, "themeProps", {{"pureBlack", true}, {"themeMode", "sepia"}}},
        {"app-upgraded", 5, "appSettingProps", {{"autoLaunch", true}, {"locale", 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json config = {{c.section, c.stored}, {"davProps", {{"uri", "https://dav.test"}, {"user", "me"}, {"password", "old-secret"}}}};
        const Json store = {{"version", c.version}, {"config", config.dump()}};
        Home home(QStringLiteral("fallback-") + c.name, QByteArray::fromStdString(store.dump()));
        QStringList lines;
        commonPrint().setAttachedSink([&](const Log& line) { lines << line.payload; });
        testing::internal::CaptureStderr();
        home.init();
        testing::internal::GetCapturedStderr();
        commonPrint().setAttachedSink(nullptr);

        const QString said = lines.filter(QStringLiteral("\"%1\" starts with its defaults").arg(c.section)).join("\n");
        EXPECT_FALSE(said.isEmpty()) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.filter("starts with its defaults").size(), 1) << "said once";
        const QStringList copies = QDir(home.root).entryList({"shared_preferences.config-section-reset-*.json"});
        ASSERT_EQ(copies.size(), 1);
        const QByteArray copy = readFile(home.root + "/" + copies[0]);
        EXPECT_EQ(Json::parse(copy.toStdString())[c.section], c.stored);
        EXPECT_FALSE(copy.contains("old-secret")) << "a password of older settings never reaches the copy";
    }
}

TEST(StartUp, SettingsThatReadWellLeaveNoCopy) {
    Config stored;
    stored.appSettingProps.autoLaunch = true;
    const Json store = {{"version", 6}, {"config", toStd(dumpJson(stored.toJson()))}};
    Home home("no-fallback", QByteArray::fromStdString(store.dump()));
    home.init();
    EXPECT_TRUE(home.state.container().settings.appSettingProvider().autoLaunch);
    EXPECT_TRUE(QDir(home.root).entryList({"shared_preferences.*-*"}).isEmpty());
}

// A killed save leaves its temporary file; the next start removes it, but
// never one that a save of this run is still writing.
TEST(StartUp, LeftoversOfInterruptedSavesAreRemoved) {
    const QString profiles = appPath().profilesPath();
    const QString scripts = appPath().scriptsDirPath();
    test::writeFile(profiles + "/temp1712345678901234abcdefgh", "half a profile");
    test::writeFile(scripts + "/temp1712345678901235", "half a script");
    test::writeFile(profiles + "/1.yaml", "proxies: []");
    test::writeFile(profiles + "/template.yaml", "the user's");
    ReplacementFile running(profiles + "/2.yaml");
    running.write("being written");

    Home home("leftovers");
    home.init();
    EXPECT_FALSE(QFile::exists(profiles + "/temp1712345678901234abcdefgh"));
    EXPECT_FALSE(QFile::exists(scripts + "/temp1712345678901235"));
    EXPECT_TRUE(QFile::exists(profiles + "/1.yaml"));
    EXPECT_TRUE(QFile::exists(profiles + "/template.yaml"));
    EXPECT_TRUE(QFile::exists(running.path()));
}

// A database that fails every start the same way: reported as broken, and
// once the file is moved aside the same start goes on with an empty one.
TEST(StartUp, ABrokenDatabaseCanBeMovedAsideAndTheStartRunsAgain) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const auto withSql = [](std::vector<const char*> statements) {
        return [statements](const QString& path) {
            db::Connection c;
            c.open(path);
            for (const char* statement : statements) c.exec(QString::fromUtf8(statement));
            c.close();
        };
    };
    const std::vector<Case> cases = {
        {"not-a-database", [](const QString& path) { test::writeFile(path, QByteArray(4096, 'x')); }},
        // Version 1 whose rules table has neither layout: the upgrade fails.
        {"upgrade-fails", withSql({"CREATE TABLE rules (id INTEGER, line TEXT)", "PRAGMA user_version = 1"})},
        {"unreadable-row", [](const QString& path) {
             db::Database database(path);
             const auto row = db::toCompanion(Profile::normal("https://sub.test", "P"));
             test::runTask(database.put(row));
             auto spoil = [](db::Connection& c) { c.exec("UPDATE profiles SET overwrite_type = 'bogus'"); };
             test::runTask(database.worker().read(spoil));
             database.close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Home home(QStringLiteral("broken-") + c.name);
        const QString path = home.root + "/database.sqlite";
        c.make(path);
        const QByteArray broken = readFile(path);
        testing::internal::CaptureStderr();
        EXPECT_THROW(home.init(), db::BrokenDatabaseError);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(home.state.hasContainer());
        // A failed upgrade is rolled back: its content stays, not always its bytes.
        if (c.name != std::string("upgrade-fails")) {
            EXPECT_EQ(readFile(path), broken) << "never written";
        }

        const QByteArray before = readFile(path);
        const QString kept = test::runTask(home.database->moveAside());
        EXPECT_EQ(readFile(kept), before) << "kept whole";
        EXPECT_TRUE(QFileInfo(kept).fileName().startsWith("database.broken-"));
        home.init();
        EXPECT_TRUE(home.state.hasContainer());
        EXPECT_TRUE(home.state.container().profiles.get().empty());
        EXPECT_TRUE(QFile::exists(kept));
    }
}

TEST(StartUp, UserAgentPrefersTheCoreSettingWhenNotBlank) {
    Home home("ua");
    home.init();
    auto& patch = home.state.container().settings.patchClashConfigProvider;
    EXPECT_TRUE(home.state.ua().startsWith("Marlowen marlowen/v"));
    patch.update([](PatchClashConfig p) {
        p.globalUa = "   ";
        return p;
    });
    EXPECT_TRUE(home.state.ua().startsWith("Marlowen marlowen/v"));
    patch.update([](PatchClashConfig p) {
        p.globalUa = " x ";
        return p;
    });
    EXPECT_EQ(home.state.ua(), "x");
}

TEST(StartUp, TheLanguageFollowsTheSettingFromStartOn) {
    Home home("locale");
    home.init();
    EXPECT_EQ(currentLocaleName(), "ja_JP");  // no stored choice: the platform's locale

    QSignalSpy loads(&localizationEvents(), &LocalizationEvents::loaded);
    auto& app = home.state.container().settings.appSettingProvider;
    const auto chooseLocale = [&](std::optional<QString> locale) {
        app.update([&](AppSettingProps p) {
            p.locale = locale;
            return p;
        });
    };
    chooseLocale("zh_CN");
    EXPECT_EQ(currentLocaleName(), "zh_CN");
    app.update([](AppSettingProps p) {
        p.autoLaunch = !p.autoLaunch;
        return p;
    });
    EXPECT_EQ(loads.count(), 1);  // other settings load nothing
    chooseLocale(std::nullopt);   // "Default"
    EXPECT_EQ(currentLocaleName(), "ja_JP");
    EXPECT_EQ(loads.count(), 2);
}

TEST(StartUp, StoredSettingsOfEveryVersionAreMigrated) {
    struct Case {
        const char* fixture;
        int port;
        bool tun;
        QString testUrl;
        std::size_t profiles;
    };
    const QString former = formerDefaultTestUrl();
    const QString current = AppSettingProps{}.testUrl;
    const std::vector<Case> cases = {
        {"v0.json", 7893, false, current, 1},  // the legacy core settings replace the patch whole
        {"v1.json", 27890, true, current, 0},
        {"v2.json", 27890, true, "http://mine.test/generate_204", 0},
        {"v3.json", 27890, true, current, 0},
        {"v4.json", 27890, false, current, 0},
        {"v5.json", 7890, false, current, 0},
        {"v7.json", 7890, false, former, 0},  // no step applies; marked 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Home home(QStringLiteral("migrate-") + c.fixture, storeFromFixture(c.fixture));
        home.init();
        const Config running = home.state.container().settings.configProvider();
        const Config saved = Config::realFromJson(home.prefs->getConfigMap());
        for (const Config& config : {running, saved}) {
            EXPECT_EQ(config.patchClashConfig.mixedPort, c.port);
            EXPECT_EQ(config.patchClashConfig.tun.enable, c.tun);
            EXPECT_EQ(config.appSettingProps.testUrl, c.testUrl);
        }
        EXPECT_EQ(home.prefs->getVersion(), 6);
        EXPECT_EQ(home.prefs->getClashConfigMap(), std::nullopt);
        EXPECT_FALSE(QFile::exists(home.root + "/shared_preferences.before-migration.json"));
        auto& profiles = home.state.container().profiles;
        ASSERT_TRUE(test::waitUntil([&] { return profiles.get().size() == c.profiles; }));
        if (c.profiles) {
            EXPECT_EQ(running.currentProfileId, profiles.get()[0].id);
        }
    }
}

TEST(StartUp, DamagedSettingsAreResetOnlyWhenTheUserAgrees) {
    const std::vector<QByteArray> stores = {R"({"version": 6, "config": "{\"overrideDns\": \"yes\"}"})",
                                            R"({"version": "six", "config": "{}"})"};
    int n = 0;
    for (const QByteArray& store : stores) {
        for (const bool agree : {false, true}) {
            SCOPED_TRACE(store.toStdString() + (agree ? " reset" : " keep"));
            Home home(QStringLiteral("damaged-%1").arg(n++), store);
            home.hooks.resetAnswer = agree;
            testing::internal::CaptureStderr();
            if (!agree) {
                EXPECT_THROW(home.init(), DamagedDataError);
                testing::internal::GetCapturedStderr();
                EXPECT_FALSE(home.state.hasContainer());
                EXPECT_EQ(readFile(home.storePath()), store);  // nothing changed on disk
            } else {
                home.init();
                testing::internal::GetCapturedStderr();
                const Config saved = Config::realFromJson(home.prefs->getConfigMap());
                EXPECT_FALSE(saved.networkProps.systemProxy);  // a first start's defaults
                EXPECT_TRUE(saved.patchClashConfig.tun.enable);
                EXPECT_EQ(home.prefs->getVersion(), 6);
                const QStringList copies = QDir(home.root).entryList({"shared_preferences.damaged-*"});
                ASSERT_EQ(copies.size(), 1);
                EXPECT_EQ(readFile(home.root + "/" + copies[0]), store);
            }
            EXPECT_EQ(home.hooks.resetAsked, "Local data is damaged. A reset is required to fix this issue.");
        }
    }
}

TEST(StartUp, ALegacyImportStoresItsRowsBeforeItsSettings) {
    const QByteArray original = storeFromFixture("v0.json");
    Home home("legacy-order", original);
    home.database->close();  // the restore fails
    testing::internal::CaptureStderr();
    EXPECT_ANY_THROW(home.init());
    testing::internal::GetCapturedStderr();
    // Settings, version and legacy core settings as they were: the next start tries again.
    EXPECT_EQ(readFile(home.storePath()), original);
    EXPECT_EQ(readFile(home.root + "/shared_preferences.before-migration.json"), original);

    home.database = std::make_unique<db::Database>(home.root + "/database.sqlite");
    home.init();
    EXPECT_EQ(home.prefs->getVersion(), 6);
    EXPECT_EQ(home.prefs->getClashConfigMap(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return home.state.container().profiles.get().size() == 1; }));
}

TEST(StartUp, AWebDavPasswordLeavesTheSettingsTextAndIsNotWipedByAnUpgrade) {
    const QString entry = Preferences::kDavPasswordEntry;
    // Under its own key, or in the address as typed.
    int n = 0;
    for (const char* dav : {R"({\"uri\": \"https://dav.test\", \"user\": \"me\", \"password\": \"old-secret\"})",
                            R"({\"uri\": \"https://me:old-secret@dav.test\", \"user\": \"\"})"}) {
        SCOPED_TRACE(dav);
        Home home(QStringLiteral("dav-in-text-%1").arg(++n),
                  QStringLiteral(R"({"version": 6, "config": "{\"davProps\": %1}"})").arg(QString::fromUtf8(dav)).toUtf8());
        home.init();
        EXPECT_EQ(home.state.container().settings.davSettingProvider(), (DAVProps{"https://dav.test", "me", "old-secret"}));
        EXPECT_EQ(test::runTask(home.secrets.read(entry)), "old-secret");
        EXPECT_FALSE(readFile(home.storePath()).contains("old-secret"));
    }
    for (const int version : {5, 7}) {
        SCOPED_TRACE(version);
        const QByteArray store = QStringLiteral(R"({"version": %1, "config": "{\"davProps\": {\"uri\": \"https://dav.test\", \"user\": \"me\"}}"})")
                                     .arg(version)
                                     .toUtf8();
        Home home(QStringLiteral("dav-upgrade-%1").arg(version), store);
        test::runTask(home.secrets.write(entry, "kept"));
        home.init();
        EXPECT_EQ(home.prefs->getVersion(), 6);
        EXPECT_EQ(test::runTask(home.secrets.read(entry)), "kept");
        EXPECT_EQ(home.state.container().settings.davSettingProvider()->password, "kept");
    }
}

TEST(StartUp, TheStoresTouchNothingUntilTheStartUpRuns) {
    // The shell takes the single-instance lock after making them: a second
    // instance that stops there must leave the home as it found it.
    const QString root = test::tempRoot() + "/startup-untouched";
    QDir().mkpath(root);
    {
        MemorySecretStore secrets;
        Preferences prefs(root + "/shared_preferences.json", secrets);
        db::Database database(root + "/database.sqlite");
        GlobalState state;
        EXPECT_FALSE(state.hasContainer());
    }
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}
