/*
 * Checks how the settings patch for the core is read from and written to JSON, and how strict the
 * reading is. A wrong value in a plain field makes the whole read throw, except for the process
 * mode, which falls back to its default. The nested tun, dns and geox-url sections have to be
 * objects, but wrong content inside one resets that section alone and leaves the rest of the patch
 * intact. The last tests edit written addresses and derive the tun settings in use from stored
 * ones.
 */
#include <gtest/gtest.h>

#include "models/patch_clash_config.h"

using namespace vantrel;

namespace {
PatchClashConfig readPatch(const char* text) { return PatchClashConfig::fromJson(Json::parse(text)); }
}  // namespace

TEST(PatchClashConfigTest, DefaultRecordAndStoredDefaults) {
    PatchClashConfig storedDefault;
    // An absent log level is read as error, while a newly made record has info. That is why empty
    // JSON does not equal a default record, but JSON with "info" does.
    storedDefault.logLevel = LogLevel::error;
    EXPECT_EQ(readPatch("{}"), storedDefault);
    EXPECT_EQ(readPatch(R"({"log-level": "info"})"), PatchClashConfig{});

    const Json written = PatchClashConfig{}.toJson();
    std::vector<std::string> keys;
    // The written order of the keys is part of the check, so adding a field or moving one means
    // changing this list too.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mixed-port", "socks-port", "port", "redir-port", "tproxy-port", "mode",
                                              "allow-lan", "log-level", "ipv6", "find-process-mode",
                                              "keep-alive-interval", "unified-delay", "tcp-concurrent", "tun", "dns",
                                              "geox-url", "geodata-loader", "global-ua", "external-controller",
                                              "hosts"}));
    EXPECT_EQ(written["mixed-port"], 27890);
    EXPECT_EQ(written["log-level"], "info");
    // An unset user agent is written as null, but a closed controller as an empty string.
    EXPECT_TRUE(written["global-ua"].is_null());
    EXPECT_EQ(written["external-controller"], "");
    EXPECT_EQ(written["hosts"], Json::object());
    // The round trip works because the log level is written out. Left out, it would come back as
    // error.
    EXPECT_EQ(PatchClashConfig::fromJson(parseJson(dumpJson(written))), PatchClashConfig{});
    EXPECT_TRUE(PatchClashConfig{}.toString().startsWith(QStringLiteral("PatchClashConfig(mixedPort: 27890, socksPort: 0, ")));
}

TEST(PatchClashConfigTest, ReadingRules) {
    // A fractional number is accepted and ends as a whole one, whereas a port given as a string
    // throws, as the list below shows.
    EXPECT_EQ(readPatch(R"({"mixed-port": 27890.5})").mixedPort, 27890);
    EXPECT_EQ(readPatch(R"({"keep-alive-interval": 45})").keepAliveInterval, 45);
    // An unknown process mode, of any kind, is taken as the default.
    for (const char* mode : {R"("strict")", "3", "[]", R"("Off")"})
        EXPECT_EQ(readPatch((std::string(R"({"find-process-mode": )") + mode + "}").c_str()).findProcessMode,
                  FindProcessMode::always)
            << mode;
    EXPECT_EQ(readPatch(R"({"find-process-mode": "off"})").findProcessMode, FindProcessMode::off);
    EXPECT_EQ(readPatch(R"({"external-controller": ""})").externalController, ExternalControllerStatus::close);
    EXPECT_EQ(readPatch(R"({"external-controller": "127.0.0.1:9090"})").externalController, ExternalControllerStatus::open);
    EXPECT_EQ(readPatch(R"({"global-ua": "Vantrel/1.0"})").globalUa, QStringLiteral("Vantrel/1.0"));

    // The last three inputs give a section that is not an object at all. That throws, unlike an
    // object with wrong content, which falls back to the section's defaults.
    for (const char* bad : {R"({"mode": "Rule"})", R"({"mixed-port": "7890"})", R"({"log-level": "trace"})",
                            R"({"external-controller": "0.0.0.0:9090"})", R"({"geodata-loader": "fast"})",
                            R"({"allow-lan": "true"})", R"({"hosts": {"a.lan": ["1.2.3.4"]}})", R"({"hosts": []})",
                            R"({"global-ua": 1})", R"({"tun": "on"})", R"({"dns": []})", R"({"geox-url": 0})"})
        EXPECT_THROW(readPatch(bad), FormatError) << bad;
}

TEST(PatchClashConfigTest, HostsKeepOrderButCompareByContent) {
    // The two inputs differ only in the order of the hosts. Equality ignores it, but writing gives
    // back b.lan before a.lan as read.
    const PatchClashConfig a = readPatch(R"({"hosts": {"b.lan": "10.0.0.2", "a.lan": "10.0.0.1"}})");
    const PatchClashConfig b = readPatch(R"({"hosts": {"a.lan": "10.0.0.1", "b.lan": "10.0.0.2"}})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(dumpJson(a.toJson()["hosts"]), R"({"b.lan":"10.0.0.2","a.lan":"10.0.0.1"})");
}

TEST(PatchClashConfigTest, SectionsFallBackAlone) {
    // The unknown stack also discards the valid "enable": true of the same section, while the port
    // outside it is kept.
    const PatchClashConfig badTun = readPatch(R"({"mixed-port": 7890, "tun": {"enable": true, "stack": "lwip"}})");
    EXPECT_EQ(badTun.mixedPort, 7890);
    EXPECT_EQ(badTun.tun, Tun{});
    EXPECT_EQ(readPatch(R"({"tun": {}})").tun, Tun{});
    EXPECT_EQ(readPatch(R"({"tun": {"dns-hijack": ["any:53", 53]}})").tun, Tun{});
    // A valid section with keys left out fills them in from the defaults, here the device name and
    // the hijack list.
    EXPECT_EQ(readPatch(R"({"tun": {"enable": true, "stack": "system"}})").tun,
              (Tun{true, "Marlowen marlowen", false, TunStack::system, {"any:53"}, {}}));

    // A missing address keeps its default beside the given one. One of the wrong kind, as with asn
    // below, throws away the valid mmdb too.
    const GeoXUrl onlyMmdb = readPatch(R"({"geox-url": {"mmdb": "https://geo.example.net/c.mmdb"}})").geoXUrl;
    GeoXUrl expected;
    expected.mmdb = QStringLiteral("https://geo.example.net/c.mmdb");
    EXPECT_EQ(onlyMmdb, expected);
    EXPECT_EQ(readPatch(R"({"geox-url": {"mmdb": "https://geo.example.net/c.mmdb", "asn": 5}})").geoXUrl, GeoXUrl{});

    const PatchClashConfig badDns = readPatch(R"({"ipv6": true, "dns": {"listen": "127.0.0.1:53", "enhanced-mode": "x"}})");
    EXPECT_TRUE(badDns.ipv6);
    EXPECT_EQ(badDns.dns, Dns{});
}

TEST(PatchClashConfigTest, GeodataAddressesByKey) {
    // The resources view swaps one address by editing the written object.
    Json written = GeoXUrl{}.toJson();
    written["geosite"] = "https://geo.example.net/site.dat";
    const GeoXUrl changed = GeoXUrl::fromJson(written);
    EXPECT_EQ(changed.geosite, "https://geo.example.net/site.dat");
    EXPECT_EQ(changed.mmdb, GeoXUrl{}.mmdb);
    for (const QString& url : {changed.mmdb, changed.asn, changed.geoip}) EXPECT_TRUE(url.startsWith("https://"));
}

TEST(TunTest, RealTunRoutesIntoTheAdapter) {
    Tun stored;
    stored.routeAddress = {QStringLiteral("10.0.0.0/8")};
    stored.stack = TunStack::gvisor;
    for (RouteMode mode : enumValues<RouteMode>()) {
        // Whatever the route mode, the derived settings have autoRoute on and no route addresses,
        // while the stack is kept. The stored record must stay unchanged, as the checks after the
        // loop show.
        const Tun real = stored.getRealTun(mode);
        EXPECT_EQ(real, (Tun{false, "Marlowen marlowen", true, TunStack::gvisor, {"any:53"}, {}})) << enumName(mode).toStdString();
    }
    EXPECT_FALSE(stored.autoRoute);
    EXPECT_EQ(stored.routeAddress.size(), 1);
}
