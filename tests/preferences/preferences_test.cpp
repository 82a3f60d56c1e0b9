#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "common/log.h"
#include "preferences/keychain_secret_store.h"
#include "preferences/preferences.h"
#include "support/test_support.h"

using vantrel::test::readFile;
using vantrel::test::writeFile;

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
QString storePath(const char* name) { return test::tempRoot() + "/prefs-" + name + "/shared_preferences.json"; }
}  // namespace

TEST(PreferencesTest, AStoreThatFailsToLoadAnswersAbsentAndWritesNothing) {
    const QString path = storePath("broken");
    writeFile(path, "{not json");
    MemorySecretStore secrets;
    Preferences prefs(path, secrets);
    EXPECT_FALSE(prefs.isInit());
    EXPECT_EQ(prefs.getConfigMap(), std::nullopt);
    EXPECT_EQ(prefs.getVersion(), 0);
    EXPECT_FALSE(test::runTask(prefs.saveConfig(Config{})));
    prefs.setVersion();
    EXPECT_EQ(readFile(path), "{not json");  // never overwritten
}

TEST(PreferencesTest, SettingsRoundTripWithThePasswordInTheProtectedStoreOnly) {
    const QString path = storePath("roundtrip");
    MemorySecretStore secrets;
    Config config;
    config.currentProfileId = 5;
    config.davProps = DAVProps{"https://dav.test/", "me", "s3cret"};
    {
        Preferences prefs(path, secrets);
        EXPECT_TRUE(prefs.isInit());
        EXPECT_EQ(prefs.getVersion(), 0);
        EXPECT_TRUE(test::runTask(prefs.saveConfig(config)));
        prefs.setVersion();
    }
    EXPECT_FALSE(readFile(path).contains("s3cret"));
    EXPECT_EQ(test::runTask(secrets.read(Preferences::kDavPasswordEntry)), "s3cret");

    Preferences again(path, secrets);
    EXPECT_EQ(again.getVersion(), 6);
    const Config read = test::runTask(again.withStoredDavPassword(Config::realFromJson(again.getConfigMap())));
    EXPECT_EQ(read, config);
    EXPECT_EQ(read.davProps->password, config.davProps->password);
    EXPECT_EQ(read.hotKeyActions, config.hotKeyActions);
    EXPECT_EQ(read.excludeSSIDs, config.excludeSSIDs);
    EXPECT_EQ(read.proxiesStyleProps, config.proxiesStyleProps);

    config.davProps.reset();
    EXPECT_TRUE(test::runTask(again.saveConfig(config)));
    EXPECT_EQ(test::runTask(secrets.read(Preferences::kDavPasswordEntry)), std::nullopt);
}

TEST(PreferencesTest, UnreadableSettingsCountAsNoneAndAreKeptAside) {
    struct Case {
        const char* name;
        QByteArray stored;
    };
    const std::vector<Case> cases = {
        {"array", R"({"config": "[1,2]"})"},
        {"number", R"({"config": 5})"},
        {"broken", R"({"config": "{\"a\":"})"},
    };
    for (const auto& c : cases) {
        const QString path = storePath(c.name);
        writeFile(path, c.stored);
        MemorySecretStore secrets;
        Preferences prefs(path, secrets);
        EXPECT_TRUE(prefs.isInit());
        EXPECT_EQ(prefs.getConfigMap(), std::nullopt) << c.name;
        const auto sideFiles = QDir(QFileInfo(path).absolutePath()).entryList({"shared_preferences.config-unreadable-*"});
        EXPECT_EQ(sideFiles.size(), 1) << c.name;
    }
}

// Older versions kept secrets in the settings: a text that cannot be parsed
// is logged by where and what went wrong, never by its content.
TEST(PreferencesTest, AParseErrorIsLoggedWithoutTheText) {
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"store", R"({"config": "{\"davProps\": {\"password\": \"hunter2-secret)"},
        {"config", R"({"config": "{\"davProps\": {\"password\": \"hunter2-secret"})"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        const QString path = storePath(name == std::string("store") ? "leak-store" : "leak-config");
        writeFile(path, stored);
        QStringList lines;
        commonPrint().setAttachedSink([&](const Log& line) { lines << line.payload; });
        MemorySecretStore secrets;
        Preferences prefs(path, secrets);
        EXPECT_EQ(prefs.getConfigMap(), std::nullopt);
        commonPrint().setAttachedSink(nullptr);
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains("parse error at line 1, column ")) << all.toStdString();
        EXPECT_TRUE(all.contains("(byte ")) << all.toStdString();
        EXPECT_FALSE(all.contains("hunter2")) << all.toStdString();
    }
}

TEST(PreferencesTest, VersionLegacyKeyAndClearing) {
    const QString path = storePath("legacy");
    writeFile(path, R"({"version": "six", "clash_config": "{\"mixed-port\": 7890}", "marlowen_auth_token": "t"})");
    MemorySecretStore secrets;
    Preferences prefs(path, secrets);
    EXPECT_THROW(prefs.getVersion(), FormatError);
    EXPECT_EQ(prefs.getClashConfigMap()->value("mixed-port", 0), 7890);
    prefs.clearClashConfig();
    prefs.clearClashConfig();  // nothing left: no error
    EXPECT_EQ(prefs.getClashConfigMap(), std::nullopt);
    EXPECT_EQ(prefs.getString("marlowen_auth_token"), "t");
    prefs.clearPreferences();
    EXPECT_EQ(prefs.getString("marlowen_auth_token"), std::nullopt);
    EXPECT_EQ(readFile(path), "{}");
}

TEST(PreferencesTest, PasswordsOfOlderSettingsAreKeptUntilSaved) {
    const QString path = storePath("older");
    writeFile(path, R"({"config": "{\"davProps\": {\"uri\": \"u\", \"user\": \"x\", \"password\": \"old\"}}"})");
    MemorySecretStore secrets;
    Preferences prefs(path, secrets);
    const Config read = test::runTask(prefs.withStoredDavPassword(Config::realFromJson(prefs.getConfigMap())));
    ASSERT_TRUE(read.davProps.has_value());
    EXPECT_EQ(read.davProps->password, "old");
    EXPECT_TRUE(test::runTask(prefs.saveConfig(read)));
    EXPECT_FALSE(readFile(path).contains("old"));
    EXPECT_EQ(test::runTask(secrets.read(Preferences::kDavPasswordEntry)), "old");
}

TEST(PreferencesTest, AnAccountTypedIntoTheAddressIsSavedInItsFieldsAndTheProtectedStore) {
    const QString path = storePath("typed-account");
    MemorySecretStore secrets;
    Preferences prefs(path, secrets);
    Config config;
    config.davProps = DAVProps{"https://me:typed%20secret@dav.test/remote", "", ""};
    EXPECT_TRUE(test::runTask(prefs.saveConfig(config)));
    EXPECT_FALSE(readFile(path).contains("typed")) << readFile(path).toStdString();
    EXPECT_EQ(test::runTask(secrets.read(Preferences::kDavPasswordEntry)), "typed secret");
    const Config read = test::runTask(prefs.withStoredDavPassword(Config::realFromJson(prefs.getConfigMap())));
    EXPECT_EQ(read.davProps, (DAVProps{"https://dav.test/remote", "me", "typed secret"}));
}

TEST(KeychainSecretStoreTest, ASecretIsKeptByTheSystemOrNotAtAllNeverInAFile) {
    // Without a session bus the system store cannot be reached: the calls fail at once.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    bool kept = false;
    try {
        test::runTask(store.write("entry", "s3cret-value"), 20s);
        kept = true;
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith("protected store: write")) << e.message().toStdString();
    }
    if (kept) {
        EXPECT_EQ(test::runTask(store.read("entry"), 20s), "s3cret-value");
        test::runTask(store.remove("entry"), 20s);
        EXPECT_EQ(test::runTask(store.read("entry"), 20s), std::nullopt);
    } else {
        EXPECT_ANY_THROW(test::runTask(store.read("entry"), 20s));
    }
    QDirIterator files(test::tempRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) EXPECT_FALSE(readFile(files.next()).contains("s3cret-value")) << files.filePath().toStdString();
}

// A machine without a keyring: the settings are still saved, the password is
// never written in their place, and the log says so once, not at every save.
TEST(PreferencesTest, WithoutAProtectedStoreSettingsAreSavedAndTheFailureIsLoggedOnce) {
    class BrokenSecretStore : public SecretStore {
    public:
        QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
        QCoro::Task<> write(QString, QString) override { throw std::runtime_error("no keyring"); co_return; }
        QCoro::Task<> remove(QString) override { throw std::runtime_error("no keyring"); co_return; }
    } secrets;
    QStringList warnings;
    commonPrint().setAttachedSink([&](const Log& line) {
        if (line.payload.contains("could not be stored")) warnings << line.payload;
    });
    const QString path = storePath("no-keyring");
    Preferences prefs(path, secrets);
    Config config;
    config.davProps = DAVProps{"https://dav.test/", "me", "s3cret"};
    EXPECT_TRUE(test::runTask(prefs.saveConfig(config)));
    config.davProps.reset();
    EXPECT_TRUE(test::runTask(prefs.saveConfig(config)));
    commonPrint().setAttachedSink(nullptr);
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_FALSE(readFile(path).contains("s3cret"));
    EXPECT_TRUE(prefs.getConfigMap().has_value());
}
