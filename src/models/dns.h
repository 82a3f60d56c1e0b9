#pragma once

#include <QStringList>

#include "common/json.h"
#include "common/ordered_map.h"
#include "enum/enums.h"

namespace vantrel {

// When the core asks the fallback servers.
struct FallbackFilter {
    bool geoip = true;
    QString geoipCode = QStringLiteral("CN");
    QStringList geosite;
    QStringList ipcidr{QStringLiteral("240.0.0.0/4")};
    QStringList domain{QStringLiteral("+.google.com"), QStringLiteral("+.facebook.com"), QStringLiteral("+.youtube.com")};

    static constexpr const char* kTypeName = "FallbackFilter";
    static FallbackFilter fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const FallbackFilter&) const = default;
};

// The built-in server lists of the DNS section.
QStringList defaultDnsNameserver();
OrderedMap<QString, QString> defaultNameserverPolicy();

// The core's DNS module settings, with the core's own keys.
struct Dns {
    bool enable = true;
    QString listen = QStringLiteral("0.0.0.0:1053");
    bool preferH3 = false;
    bool useHosts = true;
    bool useSystemHosts = true;
    bool respectRules = false;
    bool ipv6 = false;
    QStringList defaultNameserver{QStringLiteral("223.5.5.5")};
    DnsMode enhancedMode = DnsMode::fakeIp;
    QString fakeIpRange = QStringLiteral("198.18.0.1/16");
    QStringList fakeIpFilter{QStringLiteral("*.lan"), QStringLiteral("time.windows.com")};
    OrderedMap<QString, QString> nameserverPolicy = defaultNameserverPolicy();
    QStringList nameserver = defaultDnsNameserver();
    QStringList fallback{QStringLiteral("tls://8.8.4.4"), QStringLiteral("tls://1.1.1.1")};
    QStringList proxyServerNameserver{defaultDnsNameserver().first()};
    FallbackFilter fallbackFilter;

    static constexpr const char* kTypeName = "Dns";
    static Dns fromJson(const Json& j);
    // Never fails: anything wrong inside gives the default section as a whole.
    static Dns safeDnsFromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Dns&) const = default;
};

}  // namespace vantrel
