/*
 * Fixes how proxies, proxy groups and a whole parsed profile are read from JSON and written back.
 * ClashConfig::fromJson reads the lists, rules and provider maps together, and withProxyTypeMap()
 * then returns a config whose name-to-type table is filled. Readers throw FormatError on wrong
 * kinds and missing required keys, while absent optional keys stay unset. The last test checks how
 * rule targets are gathered without repeats from proxies and groups.
 */
#include <gtest/gtest.h>

#include "models/clash_config.h"

using namespace vantrel;

TEST(ProxyGroupTest, ReadsCoreKeysAndWritesAllOfThem) {
    const ProxyGroup group =
        ProxyGroup::fromJson(Json::parse(R"({"name": "G", "type": "url-test", "proxies": ["a", "b"], "interval": 300})"));
    EXPECT_GT(group.id, 0);
    // Absent keys stay nullopt, which keeps "not given" apart from false, 0 or an empty list.
    EXPECT_EQ(group.profileId, std::nullopt);
    EXPECT_EQ(group.order, std::nullopt);
    EXPECT_EQ(group.type, GroupType::URLTest);
    EXPECT_EQ(group.proxies, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(group.interval, 300);
    EXPECT_EQ(group.use, std::nullopt);
    EXPECT_EQ(group.lazy, std::nullopt);
    // Unset keys are written as null in a fixed order, so the whole text can be compared; the id
    // is filled in because it was generated during the read.
    EXPECT_EQ(dumpJson(group.toJson()),
              QStringLiteral(R"({"profileId":null,"id":%1,"name":"G","type":"url-test","proxies":["a","b"],"use":null,)"
                             R"("interval":300,"lazy":null,"disable-udp":null,"url":null,"timeout":null,)"
                             R"("max-failed-times":null,"filter":null,"exclude-filter":null,"exclude-type":null,)"
                             R"("expected-status":null,"include-all":null,"include-all-proxies":null,)"
                             R"("include-all-providers":null,"hidden":null,"icon":null,"order":null})")
                  .arg(group.id));
    // A group without an id gets a fresh one at every read.
    EXPECT_NE(ProxyGroup::fromJson(Json::parse(R"({"name": "G", "type": "select"})")).id,
              ProxyGroup::fromJson(Json::parse(R"({"name": "G", "type": "select"})")).id);

    // The copy keeps id, name, type, proxies and interval, and the lines below set the rest, so a
    // key handled by only the writer or only the reader breaks the final comparison. The false
    // values check that false does not turn into unset.
    ProxyGroup full = group;
    full.profileId = 9;
    full.use = std::vector<QString>{QStringLiteral("p")};
    full.lazy = true;
    full.disableUDP = false;
    full.url = QStringLiteral("http://t");
    full.timeout = 5000;
    full.maxFailedTimes = 3;
    full.filter = QStringLiteral("HK");
    full.excludeFilter = QStringLiteral("x");
    full.excludeType = QStringLiteral("ss");
    full.expectedStatus = QStringLiteral("204");
    full.includeAll = true;
    full.includeAllProxies = false;
    full.includeAllProviders = true;
    full.hidden = false;
    full.icon = QStringLiteral("http://i");
    full.order = QStringLiteral("a0");
    EXPECT_EQ(ProxyGroup::fromJson(full.toJson()), full);
}

TEST(ProxyGroupTest, RejectsWrongKindsAndUnknownTypes) {
    // A group type must be "select", not "Selector", although Proxy takes the latter as plain
    // text. One wrong item in a list rejects the group, and "300" is not converted to a number.
    for (const char* bad : {
             R"({"name": "G", "type": "Selector"})",
             R"({"name": "G", "type": "smart"})",
             R"({"name": "G"})",
             R"({"type": "select"})",
             R"({"name": 1, "type": "select"})",
             R"({"name": "G", "type": "select", "proxies": ["a", 1]})",
             R"({"name": "G", "type": "select", "lazy": "yes"})",
             R"({"name": "G", "type": "select", "interval": "300"})",
             R"({"name": "G", "type": "select", "url": 5})",
         })
        EXPECT_THROW(ProxyGroup::fromJson(Json::parse(bad)), FormatError) << bad;
}

TEST(ProxyTest, JsonForm) {
    const Proxy proxy = Proxy::fromJson(Json::parse(R"({"name": "a", "type": "ss", "server": "x", "port": 1})"));
    // Only name, type and now are kept, so server and port are gone when the proxy is written
    // again.
    EXPECT_EQ(proxy, (Proxy{QStringLiteral("a"), QStringLiteral("ss"), std::nullopt}));
    EXPECT_EQ(dumpJson(proxy.toJson()), R"({"name":"a","type":"ss","now":null})");
    EXPECT_EQ((Proxy{QStringLiteral("G"), QStringLiteral("Selector"), QStringLiteral("a")}.toString()),
              "Proxy(name: G, type: Selector, now: a)");
    EXPECT_THROW(Proxy::fromJson(Json::parse(R"({"name": "a"})")), FormatError);
    EXPECT_THROW(Proxy::fromJson(Json::parse(R"({"name": "a", "type": "ss", "now": 1})")), FormatError);
}

TEST(ClashConfigTest, ReadsTheParsedProfile) {
    const Json parsed = Json::parse(R"({
        "proxies": [{"name": "a", "type": "ss"}, {"name": "b", "type": "vmess"}],
        "proxy-groups": [{"name": "G", "type": "select", "proxies": ["a", "b"]}, {"name": "a", "type": "fallback"}],
        "rules": ["DOMAIN,x.com,G", "MATCH,DIRECT"],
        "proxy-providers": {"p1": {"type": "http"}, "p2": {"type": "file"}},
        "rule-providers": null,
        "sub-rules": {"s1": ["MATCH,DIRECT"]},
        "mixed-port": 7890
    })");
    const ClashConfig config = ClashConfig::fromJson(parsed);
    ASSERT_EQ(config.proxies.size(), 2u);
    ASSERT_EQ(config.proxyGroups.size(), 2u);
    ASSERT_EQ(config.rules.size(), 2u);
    EXPECT_EQ(config.rules[0].rawValue(), "DOMAIN,x.com,G");
    // Providers and sub-rules are objects in the input, but only their keys are kept; null reads
    // like an empty object.
    EXPECT_EQ(config.proxyProviders, (std::vector<QString>{QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_TRUE(config.ruleProviders.empty());
    EXPECT_EQ(config.subRules, std::vector<QString>{QStringLiteral("s1")});
    EXPECT_TRUE(config.proxyTypeMap.empty());
    // Rules get new ids at every read.
    EXPECT_NE(ClashConfig::fromJson(parsed), config);

    // "a" names both a proxy and a group; the group's type wins, so ss gives way to fallback. The
    // map stays empty until this call.
    const ClashConfig typed = config.withProxyTypeMap();
    EXPECT_EQ(typed.proxyTypeMap, (OrderedMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("fallback")},
                                                                {QStringLiteral("b"), QStringLiteral("vmess")},
                                                                {QStringLiteral("G"), QStringLiteral("select")}}));

    const Json written = typed.toJson();
    // The output does not mirror the input form: provider names go out as an array, which fromJson
    // refuses, and rules as objects with a ruleAction key rather than as text.
    EXPECT_EQ(dumpJson(written["proxy-providers"]), R"(["p1","p2"])");
    EXPECT_EQ(written["rules"][1]["ruleAction"], "MATCH");
    EXPECT_TRUE(ClashConfig::fromJson(Json::object()) == ClashConfig{});
}

TEST(ClashConfigTest, ReadFailures) {
    // An error inside one group, proxy or rule fails the whole read. "MATCH" throws because it has
    // no target, whereas a complete rule of unknown kind is dropped, leaving one of the two below.
    for (const char* bad : {
             R"({"proxy-groups": [{"name": "G", "type": "smart"}]})",
             R"({"proxies": [{"type": "ss"}]})",
             R"({"rules": ["MATCH"]})",
             R"({"rules": [1]})",
             R"({"proxy-providers": ["p1"]})",
             R"({"proxyTypeMap": {"a": 1}})",
         })
        EXPECT_THROW(ClashConfig::fromJson(Json::parse(bad)), FormatError) << bad;
    // A rule type the app does not know is left out, not fatal.
    EXPECT_EQ(ClashConfig::fromJson(Json::parse(R"({"rules": ["NEW-KIND,x,P", "MATCH,DIRECT"]})")).rules.size(), 1u);
}

TEST(CustomOverwriteDateTest, RuleTargetsInInsertionOrder) {
    ProxyGroup g1;
    g1.name = QStringLiteral("G1");
    // This group has the same name as the first proxy, so "a" must appear once only, at the place
    // the proxy gave it.
    ProxyGroup a;
    a.name = QStringLiteral("a");
    const CustomOverwriteDate data = CustomOverwriteDate::build(
        {Proxy{QStringLiteral("a"), QStringLiteral("ss"), std::nullopt}, Proxy{QStringLiteral("b"), QStringLiteral("ss"), std::nullopt}},
        {g1, a}, {QStringLiteral("p1")}, {QStringLiteral("s1"), QStringLiteral("s1")});
    // DIRECT and REJECT come first, then proxies, then groups. p1 and s1 do not become targets,
    // and the doubled s1 counts once in subRules.
    const std::vector<QString> expected = {QStringLiteral("DIRECT"), QStringLiteral("REJECT"), QStringLiteral("a"),
                                           QStringLiteral("b"), QStringLiteral("G1")};
    EXPECT_EQ(data.ruleTargets.items(), expected);
    EXPECT_EQ(data.subRules.size(), 1u);
    EXPECT_TRUE(data.toString().contains(QStringLiteral("ruleTargets: {DIRECT, REJECT, a, b, G1}")));
}
