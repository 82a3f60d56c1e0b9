// The generator's decisions, read back from the YAML it writes. The exact
// layout is pinned by the fixtures; these tables walk the branches.

#include <gtest/gtest.h>

#include "common/string_ext.h"
#include "generator/config_generator.h"
#include "generator_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Builds the smallest state the generator needs: a profile given as JSON text, plus fixed values
// for the folder, id and user agent. The folder and the id 9 reappear in the provider paths
// expected further down, so changing them here breaks that test.
MakeRealProfileState stateFor(const char* profileJson) {
    MakeRealProfileState state;
    state.profilesPath = QStringLiteral("/home/user/profiles");
    state.profileId = 9;
    state.rawConfig = Json::parse(profileJson);
    state.defaultUA = QStringLiteral("Vantrel/2.0.0");
    return state;
}

// Takes the state by value, so a test can generate, change its own copy and generate again. The
// task function is called directly, without a background thread, and its YAML is parsed back to
// JSON for comparing.
Json generate(MakeRealProfileState state) { return readYaml(_makeRealProfileTask(std::move(state)).a); }

}  // namespace

TEST(ConfigGenerator, DnsComesFromTheProfileOnlyWhenItIsEnabledAndNotOverridden) {
    // One combination of profile and switches. appsSection says whether the application's own DNS
    // section is expected in place of the profile's, and nameserver is the exact list in order.
    struct Row {
        const char* profile;
        bool overrideDns;
        bool appendSystemDns;
        bool appsSection;
        std::vector<std::string> nameserver;
    };
    const std::vector<std::string> app = {"https://doh.pub/dns-query", "https://dns.alidns.com/dns-query"};
    // list is a copy, so app itself stays unchanged for the rows that follow.
    auto with = [](std::vector<std::string> list, const char* more) {
        list.push_back(more);
        return list;
    };
    const std::vector<Row> rows = {
        {R"({})", false, false, true, with(app, "system://")},
        {R"({"dns": null})", false, false, true, with(app, "system://")},
        {R"({"dns": {"enable": false, "nameserver": ["1.1.1.1"]}})", false, false, true, with(app, "system://")},
        {R"({"dns": {"enable": "true", "nameserver": ["1.1.1.1"]}})", false, false, true, with(app, "system://")},
        {R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", false, false, false, {"1.1.1.1"}},
        {R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", false, true, false, {"1.1.1.1", "system://"}},
        {R"({"dns": {"enable": true, "nameserver": ["system://", "1.1.1.1"]}})", false, true, false, {"system://", "1.1.1.1"}},
        {R"({"dns": {"enable": true}})", false, true, false, {"system://"}},
        {R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", true, false, true, app},
        {R"({"dns": {"enable": true, "nameserver": ["1.1.1.1"]}})", true, true, true, with(app, "system://")},
        {R"({"dns": {"enable": false}})", false, true, true, with(app, "system://")},
    };
    for (const Row& row : rows) {
        MakeRealProfileState state = stateFor(row.profile);
        state.overrideDns = row.overrideDns;
        state.appendSystemDns = row.appendSystemDns;
        const Json dns = generate(state)["dns"];
        const std::string label = std::string(row.profile) + (row.overrideDns ? " override" : "") +
                                  (row.appendSystemDns ? " append" : "");
        // The profiles in the table have no listen key, so its presence shows that the
        // application's section was written.
        EXPECT_EQ(dns.contains("listen"), row.appsSection) << label;
        EXPECT_EQ(dns["nameserver"], Json(row.nameserver)) << label;
    }
}

TEST(ConfigGenerator, ThePatchOverridesTheProfilesHostsEntryByEntry) {
    MakeRealProfileState state = stateFor(R"({"hosts": {"keep.example": "10.0.0.1", "dual.example": "10.0.0.2"}})");
    state.realPatchConfig.hosts = {
        {QStringLiteral("dual.example"), QStringLiteral("1.1.1.1, 2.2.2.2")},
        {QStringLiteral("single.example"), QStringLiteral("3.3.3.3")},
        {QStringLiteral("trailing.example"), QStringLiteral("3.3.3.3, ")},
        {QStringLiteral("runs.example"), QStringLiteral(" ;4.4.4.4,, ;5.5.5.5 ")},
        {QStringLiteral("empty.example"), QString()},
    };
    EXPECT_EQ(generate(state)["hosts"], Json::parse(R"({
        "keep.example": "10.0.0.1", "dual.example": ["1.1.1.1", "2.2.2.2"], "single.example": "3.3.3.3",
        "trailing.example": "3.3.3.3, ", "runs.example": ["4.4.4.4", "5.5.5.5"], "empty.example": ""})"));
}

TEST(ConfigGenerator, AddedRulesGoFirstAndMatchTakesTheProfilesLastMatchTarget) {
    // added holds rules that are put in front of the profile's, custom holds rules that take the
    // place of the profile's, and rules is the complete list expected in the output.
    struct Row {
        const char* profile;
        QStringList added;
        QStringList custom;
        std::vector<std::string> rules;
    };
    // An added rule whose target is match, in any case, takes the target of the profile's last
    // usable MATCH line. With MATCH,First and MATCH,Last the answer is Last, since the three lines
    // after them have no target or no known action. Where no such line exists the target stays as
    // typed, even in its case. Blanks are trimmed when the target is read, giving Spaced, but the
    // profile's own line is copied as it was.
    const std::vector<Row> rows = {
        {R"({"rules": ["DOMAIN,a.example,P", "MATCH,Proxy"]})", {"DOMAIN,x.example,match", "DOMAIN,y.example,REJECT"}, {},
         {"DOMAIN,x.example,Proxy", "DOMAIN,y.example,REJECT", "DOMAIN,a.example,P", "MATCH,Proxy"}},
        {R"({"rules": ["DOMAIN,a.example,P"]})", {"DOMAIN,x.example,Match"}, {},
         {"DOMAIN,x.example,Match", "DOMAIN,a.example,P"}},
        // Searched from the end; lines that do not parse to MATCH with a target are passed over.
        {R"({"rules": ["MATCH,First", "MATCH,Last", "MATCH", "MATCH,", "NOT-A-RULE,x,y"]})", {"DOMAIN,x.example,MATCH"}, {},
         {"DOMAIN,x.example,Last", "MATCH,First", "MATCH,Last", "MATCH", "MATCH,", "NOT-A-RULE,x,y"}},
        {R"({"rules": [" MATCH , Spaced "]})", {"DOMAIN,x.example,match"}, {}, {"DOMAIN,x.example,Spaced", " MATCH , Spaced "}},
        {R"({})", {"DOMAIN,x.example,match"}, {}, {"DOMAIN,x.example,match"}},
        {R"({"rules": null})", {}, {}, {}},
        {R"({"rules": ["MATCH,Proxy"]})", {}, {}, {"MATCH,Proxy"}},
        // Custom rules replace the profile's; added rules do not come with them.
        {R"({"rules": ["MATCH,Proxy"]})", {"DOMAIN,x.example,REJECT"}, {"DOMAIN,c.example,DIRECT"}, {"DOMAIN,c.example,DIRECT"}},
    };
    for (const Row& row : rows) {
        MakeRealProfileState state = stateFor(row.profile);
        state.addedRules = rulesOf(row.added);
        state.rules = rulesOf(row.custom);
        // The label joins profile and added rules, because several rows differ in only one of the
        // two.
        EXPECT_EQ(generate(state)["rules"], Json(row.rules)) << row.profile << " + " << row.added.join(' ').toStdString();
    }
}

TEST(ConfigGenerator, KeepsEveryKeyOfTheProfileAndMendsSectionsItMustWriteInto) {
    // The last keys have the wrong kind of value on purpose: tun is a text, profile is null and
    // hosts is a list. The generator has to write into these sections, so each must become an
    // object first.
    const char* profile = R"({
        "proxies": [{"name": "a", "type": "http"}],
        "proxy-groups": [{"name": "GLOBAL", "type": "select", "proxies": ["a"]}, {"name": "P", "type": "select", "proxies": ["a"]}],
        "sub-rules": {"inner": ["DOMAIN,x.example,DIRECT"]},
        "x-custom": {"deep": [1, {"k": "v"}]},
        "tun": "on", "profile": null, "hosts": [],
        "rules": ["MATCH,P"]})";
    const MakeRealProfileState state = stateFor(profile);
    const Json written = generate(state);
    const Json raw = Json::parse(profile);
    // Sections the generator has no reason to change must come back equal, including x-custom, a
    // key it does not know, and its nested values.
    for (const char* kept : {"proxies", "proxy-groups", "sub-rules", "x-custom", "rules"})
        EXPECT_EQ(written[kept], raw[kept]) << kept;
    EXPECT_EQ(written["tun"]["enable"], false);
    // The null section became an object holding just the one key the generator writes, so nothing
    // else is added to it.
    EXPECT_EQ(written["profile"], Json::parse(R"({"store-selected": false})"));
    EXPECT_EQ(written["hosts"], Json::object());
    // The profile's keys first, in its order; the generator's after them.
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    // Eight keys come from the profile and the ninth is the first one the generator adds. Mended
    // sections such as tun keep their old place, so replacing a value must not move its key to the
    // end.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 9),
              (std::vector<std::string>{"proxies", "proxy-groups", "sub-rules", "x-custom", "tun", "profile", "hosts", "rules",
                                        "external-controller"}));

    // Background and inline generation agree.
    EXPECT_EQ(runTask(makeRealProfileTask(state)), _makeRealProfileTask(state));
}

TEST(ConfigGenerator, OnlyDownloadedProvidersMoveToTheProfilesCache) {
    // Only remote meets both conditions, type http and a url with a value. The others cover a
    // missing url, a null url, a local file and an entry that is not even an object, which has to
    // pass through without an error.
    MakeRealProfileState state = stateFor(R"({"proxy-providers": {
        "remote": {"type": "http", "url": "https://sub.example/a", "path": "./a.yaml"},
        "no-url": {"type": "http", "path": "./b.yaml"},
        "null-url": {"type": "http", "url": null, "path": "./c.yaml"},
        "local": {"type": "file", "path": "./d.yaml"},
        "odd": "not a provider"}})");
    const Json providers = generate(state)["proxy-providers"];
    // The path is built from the profiles folder, the profile's id, the kind of provider and the
    // MD5 of the URL. The path the profile gave, ./a.yaml, plays no part in it.
    EXPECT_EQ(providers["remote"]["path"], "/home/user/profiles/providers/9/proxies/" + toMd5("https://sub.example/a").toStdString());
    EXPECT_EQ(providers["no-url"]["path"], "./b.yaml");
    EXPECT_EQ(providers["null-url"]["path"], "./c.yaml");
    EXPECT_EQ(providers["local"]["path"], "./d.yaml");
    EXPECT_EQ(providers["odd"], "not a provider");
}

// The external controller's secret goes with every configuration that has
// one, open or closed, so opening the controller later finds it in place.
TEST(ConfigGenerator, CarriesTheControllerSecretWhenThereIsOne) {
    // The profile brings a secret of its own, so the first expectation also shows that the state's
    // secret wins over it.
    MakeRealProfileState state = stateFor(R"({"secret": "from-the-profile", "rules": []})");
    state.secret = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(generate(state)["secret"], "0123456789abcdef0123456789abcdef");
    state.realPatchConfig.externalController = ExternalControllerStatus::open;
    EXPECT_EQ(generate(state)["secret"], "0123456789abcdef0123456789abcdef");
    // The state's printed form leaves the secret out, so printing a state does not reveal it. A
    // field added to toString must not bring it back.
    EXPECT_FALSE(state.toString().contains(state.secret));

    state.secret.clear();
    EXPECT_EQ(generate(state)["secret"], "from-the-profile");  // none of ours: the profile's stays
    // With no secret on either side the key is missing altogether, rather than written with an
    // empty value.
    EXPECT_FALSE(generate(stateFor(R"({"rules": []})")).contains("secret"));
}
