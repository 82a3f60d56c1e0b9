// The detail sheet of a connection: which of its 16 rows show, and their values.

#include <gtest/gtest.h>

#include "views/logs/tracker_info_detail.h"

using namespace vantrel;

namespace {

// Every field that a row reads, filled.
TrackerInfo full() {
    TrackerInfo t;
    t.id = "c1";
    t.start = QDateTime(QDate(2026, 12, 15), QTime(3, 4, 5));
    t.upload = 1536;
    t.download = 1572864;
    t.chains = {"node-a", "Proxy"};
    t.rule = "DomainSuffix";
    t.rulePayload = "example.com";
    Metadata& m = t.metadata;
    m.uid = 1000;
    m.network = "tcp";
    m.host = "www.example.com";
    m.sourceIP = "192.168.1.2";
    m.sourcePort = "50000";
    m.destinationIP = "93.184.216.34";
    m.destinationPort = "443";
    m.process = "curl";
    m.dnsMode = DnsMode::fakeIp;
    m.destinationGeoIP = {"US", "CA"};
    m.destinationIPASN = "AS15133";
    m.specialProxy = "node-b";
    m.specialRules = "rules-x";
    m.remoteDestination = "93.184.216.34:443";
    return t;
}

QStringList keys(const std::vector<TrackerInfoDetailRow>& rows) {
    QStringList out;
    for (const auto& row : rows) out << row.key;
    return out;
}

QString value(const std::vector<TrackerInfoDetailRow>& rows, const QString& key) {
    for (const auto& row : rows)
        if (row.key == key) return row.value;
    return "<hidden>";
}

const QStringList kAlways{"creationTime", "networkType", "rule", "upload", "download", "proxyChains"};

}  // namespace

TEST(TrackerInfoDetail, EveryRowWithItsValueWhenAllIsKnown) {
    const auto rows = trackerInfoDetailRows(full());
    EXPECT_EQ(keys(rows), (QStringList{"creationTime", "process", "networkType", "rule", "host", "source", "destination",
                                       "upload", "download", "destinationGeoIP", "destinationIPASN", "dnsMode",
                                       "specialProxy", "specialRules", "remoteDestination", "proxyChains"}));
    const std::vector<std::pair<QString, QString>> expected{
        {"creationTime", "2026-12-15 03:04:05"},
        {"process", "curl(1000)"},
        {"networkType", "tcp"},
        {"rule", "DomainSuffix(example.com)"},
        {"host", "www.example.com"},
        {"source", "192.168.1.2:50000"},
        {"destination", "93.184.216.34:443"},
        {"upload", "1.5KB"},
        {"download", "1.5MB"},
        {"destinationGeoIP", "US CA"},
        {"destinationIPASN", "AS15133"},
        {"dnsMode", "fakeIp"},
        {"specialProxy", "node-b"},
        {"specialRules", "rules-x"},
        {"remoteDestination", "93.184.216.34:443"},
        {"proxyChains", "node-a Proxy"},
    };
    for (const auto& [key, text] : expected) EXPECT_EQ(value(rows, key), text) << key.toStdString();
    EXPECT_EQ(rows.front().label, "Creation time");
    EXPECT_EQ(rows[13].label, "special rules");
    EXPECT_EQ(rows.back().label, "Proxy chains");
}

// Each conditional row, emptied on its own, leaves; the six others always stay.
TEST(TrackerInfoDetail, RowsShowOnlyWhenTheyHaveAValue) {
    struct Case {
        const char* name;
        std::function<void(TrackerInfo&)> change;
        QString key;
        QString value;  // "<hidden>": the row is left out
    };
    const std::vector<Case> cases{
        {"no process, uid 0", [](TrackerInfo& t) { t.metadata.process.clear(); t.metadata.uid = 0; }, "process", "<hidden>"},
        {"no process, uid 1000", [](TrackerInfo& t) { t.metadata.process.clear(); }, "process", "(1000)"},
        {"process, uid 0", [](TrackerInfo& t) { t.metadata.uid = 0; }, "process", "curl"},
        {"no rule payload", [](TrackerInfo& t) { t.rulePayload.clear(); }, "rule", "DomainSuffix"},
        {"no rule at all", [](TrackerInfo& t) { t.rule.clear(); t.rulePayload.clear(); }, "rule", ""},
        {"no host", [](TrackerInfo& t) { t.metadata.host.clear(); }, "host", "<hidden>"},
        {"source without port", [](TrackerInfo& t) { t.metadata.sourcePort.clear(); }, "source", "192.168.1.2"},
        {"no source address", [](TrackerInfo& t) { t.metadata.sourceIP.clear(); }, "source", "<hidden>"},
        {"no destination address", [](TrackerInfo& t) { t.metadata.destinationIP.clear(); }, "destination", "<hidden>"},
        {"no GeoIP", [](TrackerInfo& t) { t.metadata.destinationGeoIP.clear(); }, "destinationGeoIP", "<hidden>"},
        {"no ASN", [](TrackerInfo& t) { t.metadata.destinationIPASN.clear(); }, "destinationIPASN", "<hidden>"},
        {"no DNS mode", [](TrackerInfo& t) { t.metadata.dnsMode.reset(); }, "dnsMode", "<hidden>"},
        {"DNS mode normal", [](TrackerInfo& t) { t.metadata.dnsMode = DnsMode::normal; }, "dnsMode", "normal"},
        {"no special proxy", [](TrackerInfo& t) { t.metadata.specialProxy.clear(); }, "specialProxy", "<hidden>"},
        {"no special rules", [](TrackerInfo& t) { t.metadata.specialRules.clear(); }, "specialRules", "<hidden>"},
        {"no remote destination", [](TrackerInfo& t) { t.metadata.remoteDestination.clear(); }, "remoteDestination", "<hidden>"},
        {"no chains", [](TrackerInfo& t) { t.chains.clear(); }, "proxyChains", ""},
        {"no traffic", [](TrackerInfo& t) { t.upload = 0; t.download = 0; }, "upload", "0B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerInfo t = full();
        c.change(t);
        const auto rows = trackerInfoDetailRows(t);
        EXPECT_EQ(value(rows, c.key), c.value);
        const int expectedCount = c.value == "<hidden>" ? 15 : 16;
        EXPECT_EQ(int(rows.size()), expectedCount);
    }

    // Nothing known: the six rows that always show.
    const auto rows = trackerInfoDetailRows(TrackerInfo{});
    EXPECT_EQ(keys(rows), kAlways);
}
