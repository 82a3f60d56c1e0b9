/*
 * Pins the JSON form of the whole settings object: what missing values become, which bad values
 * fail a read and how everything is written back. Stored text is parsed to a JSON value, read into
 * Config and written again with toJson. Several checks compare written text, so key order and
 * number form count as much as the values. Reading is stricter in some sections than in others,
 * and a table of cases marks that border.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "models/config.h"

using namespace vantrel;

namespace {

// Trimming drops the newline at the end of the file, which dump does not produce and which would
// break the exact comparison. The directory macro must expand to a string literal, as it is joined
// to the next literal at compile time.
QString fixtureText(const QString& name) {
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/settings/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + name.toStdString());
    return QString::fromUtf8(file.readAll()).trimmed();
}

Config readConfig(const char* text) { return Config::fromJson(Json::parse(text)); }

}  // namespace

TEST(ConfigTest, DefaultsWhenNothingIsStored) {
    const Config none = Config::realFromJson(std::nullopt);
    EXPECT_EQ(none, Config{});
    // A missing map, a JSON null and an empty object must all give the same settings.
    EXPECT_EQ(Config::realFromJson(Json()), Config{});
    EXPECT_EQ(readConfig("{}"), Config{});

    EXPECT_FALSE(none.currentProfileId);
    EXPECT_FALSE(none.davProps);
    EXPECT_TRUE(none.hotKeyActions.isEmpty());
    EXPECT_TRUE(none.excludeSSIDs.isEmpty());
    // The settings' theme names its colour, a bare theme record does not.
    EXPECT_EQ(none.themeProps.primaryColor, kDefaultPrimaryColor);
    EXPECT_FALSE(ThemeProps{}.primaryColor);
    // The default patch runs the core at info.
    EXPECT_EQ(none.patchClashConfig.logLevel, LogLevel::info);
}

TEST(ConfigTest, FullStoredTextRoundTripsExactly) {
    const QString text = fixtureText(QStringLiteral("config_full.json"));
    const Config config = Config::fromJson(parseJson(text));
    // The fixture must be indented by two spaces and hold its keys in the order toJson writes
    // them, or this fails although the values agree.
    EXPECT_EQ(QString::fromStdString(config.toJson().dump(2)), text);
    EXPECT_EQ(Config::fromJson(config.toJson()), config);

    // Spot checks that the fixture was read, not just echoed.
    EXPECT_EQ(config.currentProfileId, 7291837465102938112LL);
    // The highest bit is set, so this colour does not fit a signed 32-bit integer.
    EXPECT_EQ(config.themeProps.primaryColor, 0xFFD8C0C3);
    EXPECT_EQ(config.patchClashConfig.dns.enhancedMode, DnsMode::redirHost);
    EXPECT_EQ(config.patchClashConfig.externalController, ExternalControllerStatus::open);
    EXPECT_EQ(config.windowProps.left, -1.5);
    EXPECT_EQ(config.excludeSSIDs.last(), QStringLiteral("Café Wi-Fi"));
}

TEST(ConfigTest, BackupCopyWithVersionReadsTheSame) {
    Json stored = parseJson(fixtureText(QStringLiteral("config_full.json")));
    const Config plain = Config::fromJson(stored);
    // A key that Config does not know is ignored, which lets a backup carry its version beside the
    // settings.
    stored["version"] = 6;
    EXPECT_EQ(Config::fromJson(stored), plain);
}

TEST(ConfigTest, NoneFieldsAreWrittenAsNull) {
    const Json written = Config{}.toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    // This order is part of the stored format. A new field has to be added here and to the fixture
    // as well.
    EXPECT_EQ(keys, (std::vector<std::string>{"currentProfileId", "overrideDns", "hotKeyActions", "appSettingProps",
                                              "davProps", "networkProps", "vpnProps", "themeProps",
                                              "proxiesStyleProps", "windowProps", "patchClashConfig", "excludeSSIDs"}));
    EXPECT_TRUE(written["currentProfileId"].is_null());
    EXPECT_TRUE(written["davProps"].is_null());
    EXPECT_EQ(Config::fromJson(parseJson(dumpJson(written))), Config{});
}

// Which stored values fail the whole read and which only reset their section.
TEST(ConfigTest, SectionFailuresAndFallbacks) {
    struct Case {
        const char* text;
        bool fails;
    };
    // A value of the wrong kind fails the read, as with themeProps given as text. An unknown name
    // depends on its place: a proxies type, route mode or core mode fails, while a theme mode,
    // restore strategy or tun stack falls back to defaults.
    const std::vector<Case> cases = {
        {R"({"davProps": {}})", true},  // the address is required
        {R"({"davProps": {"user": "ana"}})", true},
        {R"({"themeProps": "dark"})", true},
        {R"({"appSettingProps": [true]})", true},
        {R"({"proxiesStyleProps": {"type": "grid"}})", true},
        {R"({"proxiesStyleProps": {"cardType": "Expand"}})", true},
        {R"({"networkProps": {"routeMode": "all"}})", true},
        {R"({"networkProps": {"bypassDomain": ["localhost", 1]}})", true},
        {R"({"vpnProps": {"accessControlProps": {"mode": "acceptAll"}}})", true},
        {R"({"vpnProps": {"accessControlProps": []}})", true},
        {R"({"windowProps": {"width": "wide"}})", true},
        {R"({"patchClashConfig": {"mode": "Rule"}})", true},
        {R"({"patchClashConfig": 7})", true},
        {R"({"currentProfileId": "17"})", true},
        {R"({"overrideDns": 1})", true},
        {R"({"hotKeyActions": {"action": "tun"}})", true},
        {R"({"hotKeyActions": ["tun"]})", true},
        {R"({"excludeSSIDs": ["home", null]})", true},
        {R"({"themeProps": {"themeMode": "dusk"}})", false},
        {R"({"appSettingProps": {"restoreStrategy": "merge"}})", false},
        {R"({"patchClashConfig": {"tun": {"stack": "lwip"}}})", false},
    };
    for (const auto& c : cases) {
        if (c.fails) EXPECT_THROW(readConfig(c.text), FormatError) << c.text;
        else EXPECT_NO_THROW(readConfig(c.text)) << c.text;
    }
}

TEST(ConfigTest, ThemeFallbackKeepsTheOtherSections) {
    const Config read = readConfig(R"({
        "themeProps": {"themeMode": "dusk", "pureBlack": true},
        "overrideDns": true,
        "appSettingProps": {"autoRun": true},
        "windowProps": {"width": 1100, "height": 700}
    })");
    // The section is reset as a whole, so pureBlack counts for nothing once the themeMode beside
    // it cannot be read.
    EXPECT_EQ(read.themeProps, defaultThemeProps());
    EXPECT_TRUE(read.overrideDns);
    EXPECT_TRUE(read.appSettingProps.autoRun);
    EXPECT_EQ(read.windowProps, (WindowProps{1100, 700, std::nullopt, std::nullopt}));
}

TEST(ConfigTest, StoredPatchWithoutLogLevelReadsAsError) {
    const Config read = readConfig(R"({"patchClashConfig": {"mixed-port": 27890}})");
    PatchClashConfig expected;
    // A patch that is stored without a log level reads as error, while a patch that is missing
    // altogether gets info. The port 27890 equals the default, so the level is the one difference
    // to set here.
    expected.logLevel = LogLevel::error;
    EXPECT_EQ(read.patchClashConfig, expected);
}

TEST(ConfigTest, HotKeyBindings) {
    const Config read = readConfig(R"({"hotKeyActions": [
        {"action": "tun"},
        {"action": "view", "key": 458756.0, "modifiers": ["alt", "alt", "shift"]}
    ]})");
    ASSERT_EQ(read.hotKeyActions.size(), 2);
    // An action alone is a valid binding without a key, and it is read but cannot be registered.
    EXPECT_EQ(read.hotKeyActions[0], HotKeyAction{HotAction::tun});
    EXPECT_FALSE(read.hotKeyActions[0].isRegistrable());
    const HotKeyAction& view = read.hotKeyActions[1];
    // A whole number stored as 458756.0 is accepted as an integer key.
    EXPECT_EQ(view.key, 458756);
    // The repeated alt is kept once, and the comparison disregards order: alt then shift equals
    // shift then alt.
    EXPECT_EQ(view.modifiers, (OrderedSet<KeyboardModifier>{KeyboardModifier::shift, KeyboardModifier::alt}));
    EXPECT_TRUE(view.isRegistrable());
    // Modifiers are written in the order they were first read.
    EXPECT_EQ(dumpJson(view.toJson()), R"({"action":"view","key":458756,"modifiers":["alt","shift"]})");
    // A key without modifiers is not enough, so registering needs both.
    EXPECT_FALSE((HotKeyAction{HotAction::mode, 458756, {}}).isRegistrable());

    // The action is required and its name is case-sensitive; unknown modifiers and a key given as
    // text fail too.
    for (const char* bad : {R"({"key": 4})", R"({"action": null})", R"({"action": "Tun"})",
                            R"({"action": "tun", "modifiers": ["hyper"]})", R"({"action": "tun", "key": "A"})"})
        EXPECT_THROW(HotKeyAction::fromJson(Json::parse(bad)), FormatError) << bad;
}

TEST(ConfigTest, WebDavPasswordNeverLeaves) {
    Config config;
    config.davProps = DAVProps{QStringLiteral("https://dav.example.org"), QStringLiteral("ana"), QStringLiteral("s3cr3t-pw"),
                               QStringLiteral("backup.zip")};
    // Neither the password nor a key for it may appear in the written settings. A copy read back
    // from this JSON therefore has no password, which has to come from elsewhere.
    const QString json = dumpJson(config.toJson());
    EXPECT_FALSE(json.contains(QStringLiteral("s3cr3t-pw")));
    EXPECT_FALSE(json.contains(QStringLiteral("password")));
    // The text form must leave it out as well, since it may end up in logs.
    EXPECT_FALSE(config.toString().contains(QStringLiteral("s3cr3t-pw")));
    EXPECT_EQ(config.davProps->toString(),
              "DAVProps(uri: https://dav.example.org, user: ana, fileName: backup.zip)");
}

TEST(ConfigTest, TextFormBeginsWithEveryFieldInOrder) {
    const QString text = Config{}.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Config(currentProfileId: null, overrideDns: false, hotKeyActions: [], appSettingProps: AppSettingProps(locale: null, ")))
        << text.toStdString();
    // The start, this middle piece and the end are pinned. A field added or moved next to one of
    // them makes the test fail, but changes elsewhere go unnoticed.
    EXPECT_TRUE(text.contains(QStringLiteral(", davProps: null, networkProps: NetworkProps(systemProxy: false, ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(", excludeSSIDs: [])")));
}
