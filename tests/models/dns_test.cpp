/*
 * Checks how the DNS section travels between its C++ record and the core's JSON. A default record
 * is written, dumped, parsed and read back, then partial and faulty JSON goes through the two
 * readers. On faulty input fromJson throws FormatError, while safeDnsFromJson gives a default
 * record instead.
 */
#include <gtest/gtest.h>

#include "models/dns.h"

using namespace vantrel;

TEST(DnsTest, DefaultSection) {
    const Dns d;
    const Json written = d.toJson();
    EXPECT_EQ(written.size(), 16u);
    EXPECT_EQ(written["enable"], true);
    EXPECT_EQ(written["enhanced-mode"], "fake-ip");
    EXPECT_EQ(written["fake-ip-range"], "198.18.0.1/16");
    EXPECT_TRUE(dumpJson(written["fallback-filter"])
                    .startsWith(QStringLiteral(R"({"geoip":true,"geoip-code":"CN","geosite":[],"ipcidr":["240.0.0.0/4"],)")));
    EXPECT_EQ(Dns::safeDnsFromJson(parseJson(dumpJson(written))), d);
    EXPECT_EQ(Dns::safeDnsFromJson(Json::object()), d);

    // The built-in lists have the kinds and sizes the settings page expects.
    EXPECT_EQ(d.defaultNameserver.size(), 1);
    EXPECT_EQ(d.fakeIpFilter.first(), "*.lan");
    EXPECT_EQ(d.fakeIpFilter.size(), 2);
    EXPECT_EQ(d.nameserverPolicy.size(), 10u);
    // The geosite:cn policy and proxyServerNameserver both repeat the first entry of nameserver,
    // so a new default there has to be carried into all three.
    EXPECT_EQ(d.nameserverPolicy.value("geosite:cn"), d.nameserver.first());
    EXPECT_EQ(d.nameserver.size(), 2);
    for (const QString& s : d.nameserver) EXPECT_TRUE(s.startsWith("https://"));
    EXPECT_EQ(d.fallback.size(), 2);
    for (const QString& s : d.fallback) EXPECT_TRUE(s.startsWith("tls://"));
    EXPECT_EQ(d.proxyServerNameserver, QStringList{d.nameserver.first()});
    EXPECT_EQ(d.fallbackFilter.domain.size(), 3);

    EXPECT_TRUE(d.toString().startsWith(QStringLiteral("Dns(enable: true, listen: 0.0.0.0:1053, preferH3: false, ")));
    EXPECT_TRUE(d.fallbackFilter.toString().startsWith(QStringLiteral("FallbackFilter(geoip: true, geoipCode: CN, ")));
}

TEST(DnsTest, ReadsAndWritesTheCoreTexts) {
    // Keys left out keep their defaults, and an empty fallback-filter object gives the default
    // filter. A given nameserver-policy replaces the ten built-in entries instead of adding to
    // them, so one entry remains.
    const Dns read = Dns::safeDnsFromJson(Json::parse(R"({"enhanced-mode": "redir-host", "fallback-filter": {},
        "nameserver-policy": {"+.example.internal": "10.1.0.53"}, "listen": "127.0.0.1:53"})"));
    EXPECT_EQ(read.enhancedMode, DnsMode::redirHost);
    EXPECT_EQ(read.listen, "127.0.0.1:53");
    EXPECT_EQ(read.fallbackFilter, FallbackFilter{});
    EXPECT_EQ(read.nameserverPolicy, (OrderedMap<QString, QString>{{"+.example.internal", "10.1.0.53"}}));
    EXPECT_EQ(read.toJson()["enhanced-mode"], "redir-host");
    EXPECT_EQ(Dns::fromJson(read.toJson()), read);
}

TEST(DnsTest, AnythingWrongGivesTheDefaultSection) {
    // Six of the seven inputs carry a valid listen address, which must be lost as well: one wrong
    // value discards the whole section. The last input is an array instead of an object.
    for (const char* bad : {R"({"listen": "127.0.0.1:53", "enhanced-mode": "fakeip"})",
                            R"({"listen": "127.0.0.1:53", "nameserver": ["https://dns.example/dns-query", 8]})",
                            R"({"listen": "127.0.0.1:53", "nameserver-policy": {"geosite:cn": ["a", "b"]}})",
                            R"({"listen": "127.0.0.1:53", "fallback-filter": {"geoip": "yes"}})",
                            R"({"listen": "127.0.0.1:53", "fallback-filter": []})",
                            R"({"listen": "127.0.0.1:53", "prefer-h3": "true"})", R"([1])"}) {
        EXPECT_EQ(Dns::safeDnsFromJson(Json::parse(bad)), Dns{}) << bad;
        EXPECT_THROW(Dns::fromJson(Json::parse(bad)), FormatError) << bad;
    }
}
