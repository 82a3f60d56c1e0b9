#include "models/dns.h"

#include "common/text_form.h"

namespace vantrel {

QStringList defaultDnsNameserver() {
    return {QStringLiteral("https://doh.pub/dns-query"), QStringLiteral("https://dns.alidns.com/dns-query")};
}

OrderedMap<QString, QString> defaultNameserverPolicy() {
    const QString doh = defaultDnsNameserver().first();
    return {
        {QStringLiteral("www.msftconnecttest.com"), QStringLiteral("223.5.5.5")},
        {QStringLiteral("+.corp.internal"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("geosite:cn"), doh},
        {QStringLiteral("geosite:microsoft"), doh},
        {QStringLiteral("+.microsoft.com"), doh},
        {QStringLiteral("+.windows.com"), doh},
        {QStringLiteral("+.windowsupdate.com"), doh},
        {QStringLiteral("+.office.com"), doh},
        {QStringLiteral("+.live.com"), doh},
        {QStringLiteral("+.bing.com"), doh},
    };
}

FallbackFilter FallbackFilter::fromJson(const Json& j) {
    requireJsonObject(j);
    const FallbackFilter d;
    return FallbackFilter{
        jsonField(j, "geoip", d.geoip),
        jsonField(j, "geoip-code", d.geoipCode),
        jsonField(j, "geosite", d.geosite),
        jsonField(j, "ipcidr", d.ipcidr),
        jsonField(j, "domain", d.domain),
    };
}

Json FallbackFilter::toJson() const {
    Json j = Json::object();
    j["geoip"] = geoip;
    j["geoip-code"] = toJsonValue(geoipCode);
    j["geosite"] = toJsonValue(geosite);
    j["ipcidr"] = toJsonValue(ipcidr);
    j["domain"] = toJsonValue(domain);
    return j;
}

QString FallbackFilter::toString() const {
    return RecordText(kTypeName)
        .field("geoip", geoip)
        .field("geoipCode", geoipCode)
        .field("geosite", geosite)
        .field("ipcidr", ipcidr)
        .field("domain", domain)
        .str();
}

Dns Dns::fromJson(const Json& j) {
    requireJsonObject(j);
    const Dns d;
    return Dns{
        jsonField(j, "enable", d.enable),
        jsonField(j, "listen", d.listen),
        jsonField(j, "prefer-h3", d.preferH3),
        jsonField(j, "use-hosts", d.useHosts),
        jsonField(j, "use-system-hosts", d.useSystemHosts),
        jsonField(j, "respect-rules", d.respectRules),
        jsonField(j, "ipv6", d.ipv6),
        jsonField(j, "default-nameserver", d.defaultNameserver),
        jsonField(j, "enhanced-mode", d.enhancedMode),
        jsonField(j, "fake-ip-range", d.fakeIpRange),
        jsonField(j, "fake-ip-filter", d.fakeIpFilter),
        jsonField(j, "nameserver-policy", d.nameserverPolicy),
        jsonField(j, "nameserver", d.nameserver),
        jsonField(j, "fallback", d.fallback),
        jsonField(j, "proxy-server-nameserver", d.proxyServerNameserver),
        jsonField(j, "fallback-filter", d.fallbackFilter),
    };
}

Dns Dns::safeDnsFromJson(const Json& j) {
    if (j.is_null()) return {};
    try {
        return fromJson(j);
    } catch (const FormatError&) {
        return {};
    }
}

Json Dns::toJson() const {
    Json j = Json::object();
    j["enable"] = enable;
    j["listen"] = toJsonValue(listen);
    j["prefer-h3"] = preferH3;
    j["use-hosts"] = useHosts;
    j["use-system-hosts"] = useSystemHosts;
    j["respect-rules"] = respectRules;
    j["ipv6"] = ipv6;
    j["default-nameserver"] = toJsonValue(defaultNameserver);
    j["enhanced-mode"] = toJsonValue(enhancedMode);
    j["fake-ip-range"] = toJsonValue(fakeIpRange);
    j["fake-ip-filter"] = toJsonValue(fakeIpFilter);
    j["nameserver-policy"] = toJsonValue(nameserverPolicy);
    j["nameserver"] = toJsonValue(nameserver);
    j["fallback"] = toJsonValue(fallback);
    j["proxy-server-nameserver"] = toJsonValue(proxyServerNameserver);
    j["fallback-filter"] = fallbackFilter.toJson();
    return j;
}

QString Dns::toString() const {
    return RecordText(kTypeName)
        .field("enable", enable)
        .field("listen", listen)
        .field("preferH3", preferH3)
        .field("useHosts", useHosts)
        .field("useSystemHosts", useSystemHosts)
        .field("respectRules", respectRules)
        .field("ipv6", ipv6)
        .field("defaultNameserver", defaultNameserver)
        .field("enhancedMode", enhancedMode)
        .field("fakeIpRange", fakeIpRange)
        .field("fakeIpFilter", fakeIpFilter)
        .field("nameserverPolicy", nameserverPolicy)
        .field("nameserver", nameserver)
        .field("fallback", fallback)
        .field("proxyServerNameserver", proxyServerNameserver)
        .field("fallbackFilter", fallbackFilter)
        .str();
}

}  // namespace vantrel
