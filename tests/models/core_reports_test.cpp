/*
 * Checks the records built from what the core and the address lookup services report: groups,
 * proxies, providers, delays, connections, traffic and addresses. Each record is read from JSON,
 * and the ones that are also written are compared as text or read again to show that nothing is
 * lost. Absent or null optional values get defaults, while a missing required value or one of the
 * wrong kind fails the whole read. Different exception types separate some of these failures, so
 * the tests check the type as well as the text.
 */
#include <gtest/gtest.h>

#include "models/core_reports.h"
#include "models/external_provider.h"
#include "models/group.h"
#include "models/tracker_info.h"

using namespace vantrel;

namespace {
// Takes any callable, so one helper serves all readers. It returns the message of an AppError, or
// <read> when nothing was thrown.
template <typename F>
QString errorOf(F read) {
    try {
        read();
    } catch (const AppError& e) {
        return e.message();
    }
    return "<read>";
}
}  // namespace

TEST(GroupRecord, ReadsWhatTheCoreReports) {
    // Type and name are enough for a group. The members come out empty, the icon as empty text and
    // the current choice as unset.
    const Group bare = Group::fromJson(Json::parse(R"({"type": "Selector", "name": "G"})"));
    EXPECT_TRUE(bare.all.empty());
    EXPECT_EQ(bare.icon, "");
    EXPECT_EQ(bare.now, std::nullopt);
    // The core's own spelling, its lower-case form and the short configuration name all mean the
    // same type.
    for (const char* type : {"Selector", "selector", "select"})
        EXPECT_EQ(Group::fromJson(Json{{"type", type}, {"name", "G"}}).type, GroupType::Selector) << type;
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"type": "URLTest", "name": "U", "all": null})")).type, GroupType::URLTest);

    const Group full = Group::fromJson(Json::parse(
        R"({"name": "U", "type": "URLTest", "now": "a", "hidden": false, "testUrl": "http://t", "icon": "i.png",
            "all": [{"name": "a", "type": "Shadowsocks"}, {"name": "b", "type": "Selector", "now": "a"}], "extra": 1})"));
    // The unknown key extra is dropped, and a member without a current choice keeps it unset.
    EXPECT_EQ(full.all, (QList<Proxy>{{"a", "Shadowsocks", std::nullopt}, {"b", "Selector", "a"}}));
    // The type is written as url-test although it was read as URLTest. Both spellings have to be
    // readable, or the round trip below would fail.
    EXPECT_EQ(dumpJson(full.toJson()),
              R"({"type":"url-test","all":[{"name":"a","type":"Shadowsocks","now":null},{"name":"b","type":"Selector","now":"a"}],)"
              R"("now":"a","hidden":false,"testUrl":"http://t","icon":"i.png","name":"U"})");
    EXPECT_EQ(Group::fromJson(full.toJson()), full);
}

TEST(GroupRecord, RefusesWhatItCannotRead) {
    // A type that is text but not supported raises UnimplementedError, unlike the malformed
    // records below. The hyphen matters: url-test is read, url_test is not.
    EXPECT_THROW(Group::fromJson(Json::parse(R"({"type": "smart", "name": "G"})")), UnimplementedError);
    EXPECT_THROW(Group::fromJson(Json::parse(R"({"type": "url_test", "name": "G"})")), UnimplementedError);
    // In order: type missing, type not text, name missing, a member that is not an object, a
    // member without a type, then a flag and an icon of the wrong kind.
    const std::vector<const char*> malformed = {
        R"({"name": "G"})",
        R"({"type": 1, "name": "G"})",
        R"({"type": "select"})",
        R"({"type": "select", "name": "G", "all": ["a"]})",
        R"({"type": "select", "name": "G", "all": [{"name": "a"}]})",
        R"({"type": "select", "name": "G", "hidden": "no"})",
        R"({"type": "select", "name": "G", "icon": 3})",
    };
    for (const char* text : malformed) EXPECT_THROW(Group::fromJson(Json::parse(text)), FormatError) << text;
}

TEST(GroupRecord, CurrentSelectedName) {
    struct Case {
        GroupType type;
        std::optional<QString> now;
        QString stored;
        QString expected;
    };
    // URLTest and Fallback trust the core's choice first and use the stored one if it is empty or
    // unset: fast beats mine, but an empty now gives mine. A Selector works the other way round:
    // the stored mine beats core, and core counts only when nothing is stored.
    const std::vector<Case> cases = {
        {GroupType::URLTest, "fast", "mine", "fast"},
        {GroupType::URLTest, "", "mine", "mine"},
        {GroupType::Fallback, std::nullopt, "mine", "mine"},
        {GroupType::Fallback, std::nullopt, "", ""},
        {GroupType::Selector, "core", "mine", "mine"},
        {GroupType::Selector, "core", "", "core"},
        {GroupType::Selector, std::nullopt, "", ""},
        {GroupType::LoadBalance, "x", "", "x"},
    };
    for (const auto& c : cases) {
        Group group{c.type};
        group.now = c.now;
        EXPECT_EQ(group.getCurrentSelectedName(c.stored), c.expected) << group.toString().toStdString();
    }
}

TEST(GroupRecord, GetGroupGivesTheFirstOfAName) {
    std::vector<Group> groups(3);
    groups[0].name = "A";
    groups[1].name = "B";
    groups[2].name = "B";
    // The second B is marked by its icon, so the lookup below shows which of the two was returned.
    groups[2].icon = "second";
    EXPECT_EQ(getGroup(groups, "B")->icon, "");
    EXPECT_EQ(getGroup(groups, "C"), std::nullopt);
}

TEST(ProxiesDataRecord, ReadsTheAnswerAndRefusesOtherKinds) {
    // The list may name a proxy that has no entry in the map, as b does here.
    const auto data = ProxiesData::fromJson(Json::parse(R"({"proxies": {"a": {"name": "a", "type": "Direct"}}, "all": ["a", "b"]})"));
    EXPECT_EQ(data.all, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(data.proxies.at("a")["type"], "Direct");
    EXPECT_EQ(ProxiesData::fromJson(data.toJson()), data);
    EXPECT_EQ(ProxiesData::fromJson(Json::parse(R"({"proxies": {}, "all": []})")), ProxiesData{});
    // Both keys are required. The map must be an object whose values are objects, and the list may
    // hold nothing but text.
    for (const char* text : {R"({"all": []})", R"({"proxies": {}})", R"({"proxies": [], "all": []})",
                             R"({"proxies": {}, "all": [1]})", R"({"proxies": {"a": "x"}, "all": []})"})
        EXPECT_THROW(ProxiesData::fromJson(Json::parse(text)), FormatError) << text;
}

TEST(ExternalProviderRecord, ReadsAndWrites) {
    // The hyphenated vehicle-type is the key that counts, and vehicleType beside it is ignored.
    // The count 12.9 is cut to 12, not rounded.
    const auto provider = ExternalProvider::fromJson(Json::parse(
        R"({"name": "sub", "type": "Proxy", "vehicleType": "x", "vehicle-type": "HTTP", "count": 12.9,
            "update-at": "2025-03-01T10:20:30.5+02:00", "subscription-info": {"Total": 100}, "path": null})"));
    EXPECT_EQ(provider.count, 12);
    // The core's quota keys begin with a capital, and those it leaves out read as 0.
    EXPECT_EQ(provider.subscriptionInfo, (SubscriptionInfo{0, 0, 100, 0}));
    // The time is converted to UTC: 10:20:30.5 at two hours ahead becomes 08:20:30.5.
    EXPECT_EQ(provider.updateAt, QDateTime(QDate(2025, 3, 1), QTime(8, 20, 30, 500), Qt::UTC));
    EXPECT_EQ(provider.updatingKey(), "provider_sub");
    // The written form uses lower-case quota keys and six digits for the fraction of a second,
    // with the unset path kept as null.
    EXPECT_EQ(dumpJson(provider.toJson()),
              R"({"name":"sub","type":"Proxy","path":null,"count":12,)"
              R"("subscription-info":{"upload":0,"download":0,"total":100,"expire":0},)"
              R"("vehicle-type":"HTTP","update-at":"2025-03-01T08:20:30.500000Z"})");

    // A null quota means there is none, which differs from a quota whose numbers are all 0. Inside
    // a quota a null number does read as 0.
    EXPECT_EQ(subscriptionInfoFormCore(Json()), std::nullopt);
    EXPECT_EQ(subscriptionInfoFormCore(Json::parse(R"({"Upload": 1.5, "Download": 2, "Total": null, "Expire": 9})")),
              (SubscriptionInfo{1, 2, 0, 9}));

    const Json good = provider.toJson();
    for (const char* key : {"name", "type", "count", "vehicle-type", "update-at"}) {
        // A new copy each round, so exactly one key is missing at a time.
        Json missing = good;
        missing.erase(key);
        EXPECT_THROW(ExternalProvider::fromJson(missing), FormatError) << key;
    }
    Json badDate = good;
    badDate["update-at"] = "yesterday";
    EXPECT_THROW(ExternalProvider::fromJson(badDate), FormatError);
    Json badQuota = good;
    badQuota["subscription-info"] = "100";
    EXPECT_THROW(ExternalProvider::fromJson(badQuota), FormatError);
}

TEST(DelayRecord, ValueKinds) {
    // A null value stays unset. Negative values such as -1 are kept as they are, and 99.8 is cut
    // to 99.
    EXPECT_EQ(Delay::fromJson(Json::parse(R"({"name": "a", "url": "u", "value": null})")), (Delay{"a", "u", std::nullopt}));
    EXPECT_EQ(Delay::fromJson(Json::parse(R"({"name": "a", "url": "u", "value": -1})")).value, -1);
    EXPECT_EQ(Delay::fromJson(Json::parse(R"({"name": "a", "url": "u", "value": 99.8})")).value, 99);
    EXPECT_EQ(dumpJson(Delay{"a", "u", 5}.toJson()), R"({"name":"a","url":"u","value":5})");
    EXPECT_THROW(Delay::fromJson(Json::parse(R"({"name": "a"})")), FormatError);
    EXPECT_THROW(Delay::fromJson(Json::parse(R"({"name": "a", "url": "u", "value": "5"})")), FormatError);
}

TEST(TrackerInfoRecord, EmptyMetadataAndDnsModes) {
    const auto info = TrackerInfo::fromJson(Json::parse(
        R"({"id": "c1", "start": "2025-01-31T08:05:09.123456Z", "metadata": {}, "chains": ["P", "G"],
            "rule": "Match", "rulePayload": "", "upload": null, "downloadSpeed": 7.9})"));
    EXPECT_EQ(info.metadata, Metadata{});
    // A null upload reads as 0, while a speed that was not reported stays unset, so the two can be
    // told apart.
    EXPECT_EQ(info.upload, 0);
    EXPECT_EQ(info.downloadSpeed, 7);
    EXPECT_EQ(info.uploadSpeed, std::nullopt);
    // Times are held in milliseconds, so .123456 is cut to .123. The round trip below holds
    // because it starts from the time already cut.
    EXPECT_EQ(info.start, QDateTime(QDate(2025, 1, 31), QTime(8, 5, 9, 123), Qt::UTC));
    EXPECT_EQ(TrackerInfo::fromJson(info.toJson()), info);

    EXPECT_EQ(Metadata::fromJson(Json::parse(R"({"dnsMode": "fake-ip"})")).dnsMode, DnsMode::fakeIp);
    EXPECT_EQ(Metadata::fromJson(Json::parse(R"({"dnsMode": null, "sourceGeoIP": null})")), Metadata{});
    // Only the hyphenated form is accepted, not the name used in the code, and the message lists
    // the accepted forms.
    EXPECT_EQ(errorOf([] { Metadata::fromJson(Json::parse(R"({"dnsMode": "fakeIp"})")); }),
              "`fakeIp` is not one of the supported values: normal, fake-ip, redir-host, hosts");
    // Checked apart from the message, because errorOf catches every AppError and would not notice
    // a change of type.
    EXPECT_THROW(Metadata::fromJson(Json::parse(R"({"dnsMode": "fakeIp"})")), ArgumentError);

    Metadata written;
    written.dnsMode = DnsMode::redirHost;
    const Json j = written.toJson();
    // All the fields are written, including those still at their defaults, so a new field changes
    // this count.
    EXPECT_EQ(j.size(), 17u);
    EXPECT_EQ(j.begin().key(), "uid");
    EXPECT_EQ(j["dnsMode"], "redir-host");
    EXPECT_EQ(Metadata::fromJson(j), written);
}

TEST(TrackerInfoRecord, OneBadValueFailsTheRead) {
    // The smallest record that reads. The check below proves it, so each later failure comes from
    // the one value that was changed.
    const Json good = Json::parse(
        R"({"id": "c1", "start": "2025-01-31T08:05:09Z", "metadata": {}, "chains": [], "rule": "r", "rulePayload": ""})");
    EXPECT_NO_THROW(TrackerInfo::fromJson(good));
    // Optional numbers may be absent, but a value of the wrong kind still fails. In these
    // initialisers {1} is an array with a number in it, and the doubled braces make an object,
    // such as metadata whose uid is text.
    const std::vector<std::pair<const char*, Json>> changes = {
        {"id", Json()},          {"start", "not a date"}, {"start", Json()},  {"metadata", Json::array()},
        {"chains", Json()},      {"chains", {1}},         {"rule", 1},        {"rulePayload", Json()},
        {"upload", "12"},        {"uploadSpeed", true},   {"metadata", {{"uid", "0"}}},
        {"metadata", {{"sourceGeoIP", "CN"}}},
    };
    for (const auto& [key, value] : changes) {
        Json bad = good;
        bad[key] = value;
        EXPECT_THROW(TrackerInfo::fromJson(bad), FormatError) << key << " " << value.dump();
    }
}

TEST(TrackerInfoRecord, DescriptionAndProcessText) {
    struct Case {
        QString network, host, address, port, process;
        qint64 uid;
        QString desc, progress;
    };
    const std::vector<Case> cases = {
        {"udp", "", "1.2.3.4", "53", "", 0, "udp://1.2.3.4:53", ""},
        {"udp", "H", "1.2.3.4", "53", "", 501, "udp://H/1.2.3.4:53", "(501)"},
        {"tcp", "example.com", "", "443", " chrome.exe ", 0, "tcp://example.com:443", "chrome.exe"},
        {"tcp", "", "", "", "app", 7, "tcp://:", "app(7)"},
    };
    for (const auto& c : cases) {
        TrackerInfo info;
        info.metadata.network = c.network;
        info.metadata.host = c.host;
        info.metadata.destinationIP = c.address;
        info.metadata.destinationPort = c.port;
        info.metadata.process = c.process;
        info.metadata.uid = c.uid;
        EXPECT_EQ(info.desc(), c.desc);
        EXPECT_EQ(info.progressText(), c.progress);
    }
}

TEST(TrafficRecord, ReadsNumbersAndShowsThem) {
    // Fractions are kept here, unlike the byte counts of a connection. Null and missing numbers
    // both read as 0.
    EXPECT_EQ(Traffic::fromJson(Json::parse(R"({"up": 1536, "down": 0.5})")), (Traffic{1536, 0.5}));
    EXPECT_EQ(Traffic::fromJson(Json::parse(R"({"up": null})")), Traffic{});
    EXPECT_THROW(Traffic::fromJson(Json::parse(R"({"up": "1"})")), FormatError);
    EXPECT_EQ(dumpJson(Traffic{1536, 0.5}.toJson()), R"({"up":1536,"down":0.5})");

    // Units step by 1024, so 1536 bytes show as 1.5KB and 3 * 1024 * 1024 as 3MB, without a
    // trailing .0.
    const Traffic t{1536, 3 * 1024 * 1024};
    EXPECT_EQ(t.speed(), 1536 + 3 * 1024 * 1024);
    EXPECT_EQ(t.speedText(), "↑ 1.5KB/s   ↓ 3MB/s");
    EXPECT_EQ(t.desc(), "1.5KB ↑ 3MB ↓");
    EXPECT_EQ(Traffic{}.speedText(), "↑ 0B/s   ↓ 0B/s");
}

// The lookup services name their fields differently, so each answer format has its own parser and
// does not accept the keys of another. An unset expected value marks an answer that has to be
// refused.
TEST(IpInfoRecord, LookupParsers) {
    using Parser = IpInfo (*)(const Json&);
    struct Case {
        Parser parse;
        const char* answer;
        std::optional<IpInfo> expected;
    };
    // Values are taken as they come: the leading space of the address and the lower-case country
    // code both survive the read.
    const std::vector<Case> cases = {
        {IpInfo::fromIpCountryJson, R"({"ip": " 1.2.3.4", "country": "de"})", IpInfo{" 1.2.3.4", "de"}},
        {IpInfo::fromIpCountryCodeJson, R"({"ip": "1.2.3.4", "country_code": "DE"})", IpInfo{"1.2.3.4", "DE"}},
        {IpInfo::fromIpCcJson, R"({"ip": "1.2.3.4", "cc": "JP"})", IpInfo{"1.2.3.4", "JP"}},
        {IpInfo::fromQueryCountryCodeJson, R"({"query": "5.6.7.8", "countryCode": "US"})", IpInfo{"5.6.7.8", "US"}},
        {IpInfo::fromIpCountryJson, R"({"ip": 1234, "country": "DE"})", std::nullopt},
        {IpInfo::fromIpCcJson, R"({"ip": "1.2.3.4", "country": "DE"})", std::nullopt},
        {IpInfo::fromIpCountryCodeJson, R"({"ip": "1.2.3.4", "country_code": null})", std::nullopt},
        {IpInfo::fromQueryCountryCodeJson, R"(["5.6.7.8"])", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(c.parse(Json::parse(c.answer)), *c.expected) << c.answer;
        } else {
            // A wrong kind, a missing key, a null and an answer that is no object all end in the
            // same message, so callers need to handle just one.
            EXPECT_EQ(errorOf([&] { c.parse(Json::parse(c.answer)); }), "invalid json") << c.answer;
        }
    }
}
