#include <gtest/gtest.h>

#include "models/app_settings.h"
#include "models/dav_props.h"
#include "models/network_props.h"
#include "models/vpn_props.h"

using namespace vantrel;

TEST(AppSettingPropsTest, DashboardCards) {
    struct Case {
        const char* widgets;
        QList<DashboardWidget> expected;
    };
    const std::vector<Case> cases = {
        {R"(["tunButton", "memoryInfo"])", {DashboardWidget::tunButton, DashboardWidget::memoryInfo}},
        {R"([])", {}},
        {R"(null)", defaultDashboardWidgets()},
        {R"(["tunButton", "weather"])", defaultDashboardWidgets()},
        {R"(["tunButton", 3])", defaultDashboardWidgets()},
        {R"(["TunButton"])", defaultDashboardWidgets()},
    };
    for (const auto& c : cases) {
        const auto read = AppSettingProps::safeFromJson(
            Json::parse(std::string(R"({"autoRun": true, "dashboardWidgets": )") + c.widgets + "}"));
        EXPECT_EQ(read.dashboardWidgets, c.expected) << c.widgets;
        // A bad card list only resets the cards.
        EXPECT_TRUE(read.autoRun) << c.widgets;
    }
    EXPECT_EQ(defaultDashboardWidgets().size(), 7);
}

TEST(AppSettingPropsTest, SafeReaderDropsTheWholeSection) {
    AppSettingProps expectedRead;
    expectedRead.autoRun = true;
    expectedRead.locale = QStringLiteral("ja");
    EXPECT_EQ(AppSettingProps::safeFromJson(Json::parse(R"({"autoRun": true, "locale": "ja", "testUrl": null})")),
              expectedRead);

    for (const char* bad : {R"({"autoRun": true, "dashboardWidgets": "tunButton"})",
                            R"({"autoRun": true, "restoreStrategy": "merge"})",
                            R"({"autoRun": true, "locale": 7})",
                            R"({"autoRun": "yes"})"}) {
        EXPECT_THROW(AppSettingProps::fromJson(Json::parse(bad)), FormatError) << bad;
        EXPECT_EQ(AppSettingProps::safeFromJson(Json::parse(bad)), AppSettingProps{}) << bad;
    }
    EXPECT_EQ(AppSettingProps::safeFromJson(Json()), AppSettingProps{});
}

TEST(AppSettingPropsTest, JsonForm) {
    AppSettingProps props;
    props.locale = QStringLiteral("zh_Hant");
    props.dashboardWidgets = {DashboardWidget::networkSpeed};
    props.restoreStrategy = RestoreStrategy::override;
    const Json written = props.toJson();
    EXPECT_EQ(written.size(), 20u);
    EXPECT_EQ(written.begin().key(), "locale");
    EXPECT_EQ(written["dashboardWidgets"], Json::parse(R"(["networkSpeed"])"));
    EXPECT_EQ(written["restoreStrategy"], "override");
    EXPECT_TRUE(AppSettingProps{}.toJson()["locale"].is_null());
    EXPECT_TRUE(AppSettingProps{}.testUrl.endsWith(QStringLiteral("/generate_204")));
    EXPECT_EQ(AppSettingProps::fromJson(written), props);
}

TEST(NetworkPropsTest, BypassListAndRouteMode) {
    const QStringList defaults = NetworkProps{}.bypassDomain;
    ASSERT_EQ(defaults.size(), 17);
    EXPECT_EQ(defaults.mid(5), (QStringList{"localhost", "*.local", "127.*", "10.*", "172.16.*", "172.17.*", "172.18.*",
                                            "172.19.*", "172.2*", "172.30.*", "172.31.*", "192.168.*"}));

    EXPECT_TRUE(NetworkProps::fromJson(Json::parse(R"({"bypassDomain": []})")).bypassDomain.isEmpty());
    EXPECT_EQ(NetworkProps::fromJson(Json::parse(R"({"bypassDomain": null})")).bypassDomain, defaults);
    EXPECT_EQ(NetworkProps::fromJson(Json::parse(R"({"routeMode": "bypassPrivate"})")).routeMode, RouteMode::bypassPrivate);
    EXPECT_THROW(NetworkProps::fromJson(Json::parse(R"({"routeMode": "direct"})")), FormatError);

    EXPECT_EQ(dumpJson(NetworkProps{false, {"localhost"}, RouteMode::config, true, false}.toJson()),
              R"({"systemProxy":false,"bypassDomain":["localhost"],"routeMode":"config","autoSetSystemDns":true,"appendSystemDns":false})");
}

TEST(VpnPropsTest, NestedAccessControl) {
    const VpnProps read = VpnProps::fromJson(Json::parse(
        R"({"ipv6": true, "accessControlProps": {"mode": "acceptSelected", "acceptList": ["org.example.app"]}})"));
    VpnProps expected;
    expected.ipv6 = true;
    expected.accessControlProps.mode = AccessControlMode::acceptSelected;
    expected.accessControlProps.acceptList = {QStringLiteral("org.example.app")};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(VpnProps::fromJson(read.toJson()), read);
    EXPECT_EQ(dumpJson(VpnProps{}.toJson()),
              R"({"enable":true,"systemProxy":true,"ipv6":false,"allowBypass":true,"dnsHijacking":false,)"
              R"("accessControlProps":{"enable":false,"mode":"rejectSelected","acceptList":[],"rejectList":[],)"
              R"("sort":"none","isFilterSystemApp":true,"isFilterNonInternetApp":true}})");
    EXPECT_THROW(VpnProps::fromJson(Json::parse(R"({"accessControlProps": {"sort": "size"}})")), FormatError);
    EXPECT_THROW(VpnProps::fromJson(Json::parse(R"({"enable": "on"})")), FormatError);
}

TEST(DAVPropsTest, ReadingAndWriting) {
    const DAVProps read = DAVProps::fromJson(Json::parse(R"({"uri": "https://dav.example.org", "user": "ana"})"));
    EXPECT_EQ(read, (DAVProps{"https://dav.example.org", "ana", "", "backup.zip"}));

    // Settings of an earlier version carried the password; it is taken so it can be moved.
    const DAVProps legacy =
        DAVProps::fromJson(Json::parse(R"({"uri": "https://dav.example.org", "user": "ana", "password": "pw1"})"));
    EXPECT_EQ(legacy.password, "pw1");
    EXPECT_EQ(dumpJson(legacy.toJson()), R"({"uri":"https://dav.example.org","user":"ana","fileName":"backup.zip"})");
    // Equality covers the password too.
    EXPECT_NE(legacy, read);

    for (const char* bad : {R"({"user": "ana"})", R"({"uri": "https://dav.example.org"})",
                            R"({"uri": "https://dav.example.org", "user": "ana", "password": 5})",
                            R"({"uri": "https://dav.example.org", "user": "ana", "fileName": []})"})
        EXPECT_THROW(DAVProps::fromJson(Json::parse(bad)), FormatError) << bad;
}

TEST(DAVPropsTest, AnAccountTypedIntoTheAddressMovesToItsFields) {
    struct Case {
        const char* name;
        DAVProps typed;
        DAVProps moved;
    };
    const Case cases[] = {
        {"name and password", {"https://ana:p%40ss w@dav.example.org/remote.php/dav", "", ""},
         {"https://dav.example.org/remote.php/dav", "ana", "p@ss w"}},
        {"the same name typed twice", {"https://ana:pw1@dav.example.org:8443/", "ana", ""},
         {"https://dav.example.org:8443/", "ana", "pw1"}},
        {"a password in its field wins", {"https://ana:pw1@dav.example.org", "", "pw2"}, {"https://dav.example.org", "ana", "pw2"}},
        {"only a password", {"https://:pw1@dav.example.org", "ana", ""}, {"https://dav.example.org", "ana", "pw1"}},
        {"only a name", {"https://ana@dav.example.org", "", "pw2"}, {"https://dav.example.org", "ana", "pw2"}},
        {"another account's", {"https://bob:pw1@dav.example.org", "ana", ""}, {"https://dav.example.org", "ana", ""}},
        {"no account", {"https://dav.example.org/a@b?c=d@e#f@g", "ana", "pw"}, {"https://dav.example.org/a@b?c=d@e#f@g", "ana", "pw"}},
        {"no scheme", {"ana:pw@dav.example.org", "", ""}, {"ana:pw@dav.example.org", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.typed.withAccountFromUri(), c.moved);
        // The JSON and text forms never show what the address held.
        EXPECT_EQ(c.typed.toJson(), c.moved.toJson());
        EXPECT_EQ(c.typed.toString(), c.moved.toString());
        // Stored settings and archives that hold such an address are read moved.
        Json stored = Json::parse(R"({"user": "", "fileName": "backup.zip"})");
        stored["uri"] = c.typed.uri.toStdString();
        stored["user"] = c.typed.user.toStdString();
        if (!c.typed.password.isEmpty()) stored["password"] = c.typed.password.toStdString();
        EXPECT_EQ(DAVProps::fromJson(stored), c.moved);
        EXPECT_EQ(DAVProps::storedWithSecret(stored), c.typed.uri != c.moved.uri || !c.typed.password.isEmpty());
    }
    EXPECT_FALSE(DAVProps::storedWithSecret(DAVProps{"https://dav.example.org", "ana", "pw"}.toJson()));
}
