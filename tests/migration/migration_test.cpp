/*
 * Drives the settings migration against preference files in a temporary directory and checks what
 * it hands over, which version it leaves and which files stay. The cases that touch disk build a
 * store from JSON text and run the migration coroutine to its end with a hand-over. Whether a
 * recording hand-over was called tells a conversion from a plain read. The step-by-step upgrade is
 * checked on JSON values alone, without a store.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "migration/migration.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {
struct Store {
    QString path;
    // Declared before prefs, so it is built first and destroyed last and stays valid for as long
    // as the preferences object lives.
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;

    // Empty content writes no file, which is how a test gets the state of a first run. The name
    // picks the directory, so tests that must not share a file need different names.
    Store(const char* name, const QByteArray& content = {}) {
        path = test::tempRoot() + "/migration-" + name + "/shared_preferences.json";
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!content.isEmpty()) {
            // The file closes at the end of this block, so the text is on disk before Preferences
            // is given the path.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        prefs = std::make_unique<Preferences>(path, secrets);
    }
};

// A hand-over that only records what it got and gives the settings it would store.
struct RecordingHandOver {
    std::optional<MigrationData> got;
    // The lambda keeps a pointer to this recorder, so the recorder must outlive the migration run.
    Migration::HandOver fn() {
        return [this](MigrationData data) -> QCoro::Task<Config> {
            got = data;
            co_return Config::realFromJson(data.configMap);
        };
    }
};

Config migrate(Store& store, RecordingHandOver& handOver) {
    Migration migration(*store.prefs);
    return test::runTask(migration.migrationIfNeeded(store.prefs->getConfigMap(), handOver.fn()));
}
}  // namespace

TEST(MigrationTest, FirstRunHandsOverNothingAndMarksVersion6) {
    Store store("first");
    RecordingHandOver handOver;
    // No stored map reaches the hand-over, and realFromJson turns a missing map into the default
    // settings.
    EXPECT_EQ(migrate(store, handOver), Config{});
    ASSERT_TRUE(handOver.got.has_value());
    EXPECT_FALSE(handOver.got->configMap.has_value());
    EXPECT_EQ(store.prefs->getVersion(), 6);
}

TEST(MigrationTest, Version6IsOnlyRead) {
    Store store("v6", R"({"version": 6, "config": "{\"currentProfileId\": 3}"})");
    RecordingHandOver handOver;
    // The settings are a JSON text inside the JSON file, hence the escaped quotes. At version 6
    // they are read straight from there and the hand-over stays untouched.
    EXPECT_EQ(migrate(store, handOver).currentProfileId, 3);
    EXPECT_FALSE(handOver.got.has_value());
}

TEST(MigrationTest, UpgradeStepsByVersion) {
    struct Case {
        int version;
        int port;
        bool tun;
        int expectedPort;
        bool expectedTun;
    };
    const std::vector<Case> cases = {
        {3, 7890, false, 27890, true}, {4, 7890, false, 27890, false}, {4, 7891, false, 7891, false},
        {5, 7890, false, 7890, false}, {7, 7890, false, 7890, false},
    };
    // From version 3 the port 7890 becomes 27890 and tun is switched on; from 4 only the port
    // moves; from 5 and 7 both stay. A port other than 7890, such as 7891, is kept.
    for (const auto& c : cases) {
        const Json stored = Json::parse(QStringLiteral(R"({"patchClashConfig": {"mixed-port": %1, "tun": {"enable": %2}}})")
                                            .arg(c.port)
                                            .arg(c.tun ? "true" : "false")
                                            .toStdString());
        const Json upgraded = Migration::upgrade(stored, c.version);
        EXPECT_EQ(upgraded["patchClashConfig"]["mixed-port"], c.expectedPort) << c.version;
        EXPECT_EQ(upgraded["patchClashConfig"]["tun"]["enable"], c.expectedTun) << c.version;
    }
    // This address is replaced by the present default of AppSettingProps, while one the user chose
    // is kept.
    const Json oldUrl = Json::parse(R"({"appSettingProps": {"testUrl": "https://www.gstatic.com/generate_204"}})");
    EXPECT_EQ(Migration::upgrade(oldUrl, 5)["appSettingProps"]["testUrl"], toStd(AppSettingProps{}.testUrl));
    const Json ownUrl = Json::parse(R"({"appSettingProps": {"testUrl": "http://mine.test/generate_204"}})");
    EXPECT_EQ(Migration::upgrade(ownUrl, 5)["appSettingProps"]["testUrl"], "http://mine.test/generate_204");
}

TEST(MigrationTest, DamagedSettingsOfferAResetInsteadOfFailingEveryStart) {
    // Both files are valid JSON with a value of the wrong kind, first inside the settings text,
    // then in the version itself.
    for (const QByteArray& content : {QByteArray(R"({"version": 6, "config": "{\"overrideDns\": \"yes\"}"})"),
                                     QByteArray(R"({"version": "six", "config": "{}"})")}) {
        Store store("damaged", content);
        RecordingHandOver handOver;
        Migration migration(*store.prefs);
        EXPECT_THROW(test::runTask(migration.migrationIfNeeded(store.prefs->getConfigMap(), handOver.fn())), DamagedDataError);
        // After the reset the store reads like a first run, and the old content remains beside it
        // under a damaged- name.
        migration.resetDamagedData();
        EXPECT_EQ(store.prefs->getVersion(), 0);
        EXPECT_EQ(store.prefs->getConfigMap(), std::nullopt);
        EXPECT_FALSE(QDir(QFileInfo(store.path).absolutePath()).entryList({"shared_preferences.damaged-*"}).isEmpty());
        // Without this the second round would find the first round's damaged- file and pass even
        // if none was written.
        QDir(QFileInfo(store.path).absolutePath()).removeRecursively();
    }
}

TEST(MigrationTest, Version0TakesTheLegacyCoreSettingsAndRemovesThemLast) {
    Store store("v0", R"({"config": "{\"profiles\": [], \"rules\": [{\"id\": \"r1\", \"value\": \"DOMAIN,a.test,DIRECT\"}]}",
                         "clash_config": "{\"mixed-port\": 7893}"})");
    RecordingHandOver failing;
    Migration migration(*store.prefs);
    Migration::HandOver boom = [](MigrationData) -> QCoro::Task<Config> {
        throw AppError("disk full");
        // Never reached, but co_return makes the lambda a coroutine, so the error comes out while
        // the task is awaited and not at the call.
        co_return Config{};
    };
    EXPECT_THROW(test::runTask(migration.migrationIfNeeded(store.prefs->getConfigMap(), boom)), AppError);
    EXPECT_TRUE(store.prefs->getClashConfigMap().has_value());  // nothing lost: the next start tries again
    EXPECT_EQ(store.prefs->getVersion(), 0);
    const QString original = QFileInfo(store.path).absolutePath() + "/shared_preferences.before-migration.json";
    ASSERT_TRUE(QFile::exists(original));  // the text as it was, until an upgrade is stored

    RecordingHandOver handOver;
    // A new Migration on the same store plays the part of the next start.
    const Config config = migrate(store, handOver);
    EXPECT_EQ(config.patchClashConfig.mixedPort, 7893);  // the legacy object replaced the patch whole
    ASSERT_EQ(handOver.got->rules.size(), 1u);
    EXPECT_EQ(handOver.got->rules[0].rawValue(), "DOMAIN,a.test,DIRECT");
    // The legacy key and the copy go, and the version rises, once a hand-over has succeeded.
    EXPECT_EQ(store.prefs->getClashConfigMap(), std::nullopt);
    EXPECT_EQ(store.prefs->getVersion(), 6);
    EXPECT_FALSE(QFile::exists(original));
}

TEST(MigrationTest, UnreadableVersion6InTheEarliestLayoutIsLegacyData) {
    Store store("v6-legacy", R"({"version": 6, "config": "{\"proxiesStyle\": {\"type\": \"list\"}, \"overrideDns\": \"x\"}"})");
    RecordingHandOver handOver;
    Migration migration(*store.prefs);
    // The legacy conversion runs; the settings still cannot be read, so the hand-over fails.
    EXPECT_ANY_THROW(test::runTask(migration.migrationIfNeeded(store.prefs->getConfigMap(), handOver.fn())));
    // The recorder keeps the data before reading it, so the converted map can be checked although
    // the hand-over threw.
    ASSERT_TRUE(handOver.got.has_value());
    EXPECT_EQ((*handOver.got->configMap)["proxiesStyleProps"]["type"], "list");
}
