/*
 * Reads and writes the core settings patch and its tun and geodata address sections as JSON, and
 * gives them text forms. PatchClashConfig::fromJson starts from defaults and overwrites them key
 * by key, handing each nested section to a tolerant reader. A malformed section therefore falls
 * back to its own defaults while the rest of the patch is kept. The toJson methods write the same
 * hyphenated keys that the readers look up, so both sides must change together.
 */
#include "models/patch_clash_config.h"

#include "common/text_form.h"
#include "models/settings_json.h"

namespace vantrel {

Tun Tun::fromJson(const Json& j) {
    requireJsonObject(j);
    const Tun d;
    // The values are positional: a field added in the middle of the struct needs its line at the
    // same place here.
    return Tun{
        jsonField(j, "enable", d.enable),
        jsonField(j, "device", d.device),
        jsonField(j, "auto-route", d.autoRoute),
        jsonField(j, "stack", d.stack),
        jsonField(j, "dns-hijack", d.dnsHijack),
        jsonField(j, "route-address", d.routeAddress),
    };
}

// Falls back as a whole: one field that raises FormatError returns the entire section to defaults,
// including the fields that were readable. Other exceptions pass through to the caller.
Tun Tun::safeFormJson(const Json& j) {
    if (j.is_null()) return {};
    try {
        return fromJson(j);
    } catch (const FormatError&) {
        return {};
    }
}

Json Tun::toJson() const {
    Json j = Json::object();
    j["enable"] = enable;
    j["device"] = toJsonValue(device);
    j["auto-route"] = autoRoute;
    j["stack"] = toJsonValue(stack);
    j["dns-hijack"] = toJsonValue(dnsHijack);
    j["route-address"] = toJsonValue(routeAddress);
    return j;
}

QString Tun::toString() const {
    return RecordText(kTypeName)
        .field("enable", enable)
        .field("device", device)
        .field("autoRoute", autoRoute)
        .field("stack", stack)
        .field("dnsHijack", dnsHijack)
        .field("routeAddress", routeAddress)
        .str();
}

// Works on a copy, so the stored settings keep the user's own autoRoute and routeAddress. The
// route mode has no influence: the copy always has automatic routing on and an empty address list.
Tun Tun::getRealTun(RouteMode /*routeMode*/) const {
    Tun real = *this;
    real.autoRoute = true;
    real.routeAddress.clear();
    return real;
}

GeoXUrl GeoXUrl::fromJson(const Json& j) {
    requireJsonObject(j);
    const GeoXUrl d;
    return GeoXUrl{
        jsonField(j, "mmdb", d.mmdb),
        jsonField(j, "asn", d.asn),
        jsonField(j, "geoip", d.geoip),
        jsonField(j, "geosite", d.geosite),
    };
}

// Follows the same rule as Tun::safeFormJson: null or one unreadable address gives the default set
// of all four, never a mix of read and default values.
GeoXUrl GeoXUrl::safeFormJson(const Json& j) {
    if (j.is_null()) return {};
    try {
        return fromJson(j);
    } catch (const FormatError&) {
        return {};
    }
}

Json GeoXUrl::toJson() const {
    Json j = Json::object();
    j["mmdb"] = toJsonValue(mmdb);
    j["asn"] = toJsonValue(asn);
    j["geoip"] = toJsonValue(geoip);
    j["geosite"] = toJsonValue(geosite);
    return j;
}

QString GeoXUrl::toString() const {
    return RecordText(kTypeName).field("mmdb", mmdb).field("asn", asn).field("geoip", geoip).field("geosite", geosite).str();
}

PatchClashConfig PatchClashConfig::fromJson(const Json& j) {
    requireJsonObject(j);
    // d stays untouched as the source of fallbacks, while p collects the result. Since p also
    // begins with the defaults, a key that is skipped below still leaves a valid value.
    const PatchClashConfig d;
    PatchClashConfig p;
    p.mixedPort = int(jsonNumAsInt(j, "mixed-port", d.mixedPort));
    p.socksPort = int(jsonNumAsInt(j, "socks-port", d.socksPort));
    p.port = int(jsonNumAsInt(j, "port", d.port));
    p.redirPort = int(jsonNumAsInt(j, "redir-port", d.redirPort));
    p.tproxyPort = int(jsonNumAsInt(j, "tproxy-port", d.tproxyPort));
    p.mode = jsonField(j, "mode", d.mode);
    p.allowLan = jsonField(j, "allow-lan", d.allowLan);
    // Patches stored before the level was a setting ran the core at error.
    p.logLevel = jsonField(j, "log-level", LogLevel::error);
    p.ipv6 = jsonField(j, "ipv6", d.ipv6);
    // An unknown process mode is not worth losing the settings over.
    const auto findProcess = j.find("find-process-mode");
    // A missing or non-string value leaves the default already in p, and a text that names no
    // known mode gets the same default through value_or. None of these cases ends the reading of
    // the patch.
    if (findProcess != j.end() && findProcess->is_string())
        p.findProcessMode = enumFromTextOpt<FindProcessMode>(fromStd(findProcess->get<std::string>())).value_or(d.findProcessMode);
    p.keepAliveInterval = int(jsonNumAsInt(j, "keep-alive-interval", d.keepAliveInterval));
    p.unifiedDelay = jsonField(j, "unified-delay", d.unifiedDelay);
    p.tcpConcurrent = jsonField(j, "tcp-concurrent", d.tcpConcurrent);
    // A null pointer means there is no section to read, and p keeps its default one. The safe
    // readers stop a FormatError inside a section; one raised by a top-level field is not caught
    // here and ends the whole read.
    if (const Json* tun = jsonSection(j, "tun")) p.tun = Tun::safeFormJson(*tun);
    if (const Json* dns = jsonSection(j, "dns")) p.dns = Dns::safeDnsFromJson(*dns);
    if (const Json* geo = jsonSection(j, "geox-url")) p.geoXUrl = GeoXUrl::safeFormJson(*geo);
    p.geodataLoader = jsonField(j, "geodata-loader", d.geodataLoader);
    // The one setting read without a fallback, so that "not set" remains distinct from any text.
    p.globalUa = jsonOptional<QString>(j, "global-ua");
    p.externalController = jsonField(j, "external-controller", d.externalController);
    p.hosts = jsonField(j, "hosts", d.hosts);
    return p;
}

// Every key is written, even when its value equals the default. A saved patch thus keeps its
// values if a default changes later.
Json PatchClashConfig::toJson() const {
    Json j = Json::object();
    j["mixed-port"] = mixedPort;
    j["socks-port"] = socksPort;
    j["port"] = port;
    j["redir-port"] = redirPort;
    j["tproxy-port"] = tproxyPort;
    j["mode"] = toJsonValue(mode);
    j["allow-lan"] = allowLan;
    j["log-level"] = toJsonValue(logLevel);
    j["ipv6"] = ipv6;
    j["find-process-mode"] = toJsonValue(findProcessMode);
    j["keep-alive-interval"] = keepAliveInterval;
    j["unified-delay"] = unifiedDelay;
    j["tcp-concurrent"] = tcpConcurrent;
    // Nested sections write themselves, so each key set is kept beside the reader that uses it.
    j["tun"] = tun.toJson();
    j["dns"] = dns.toJson();
    j["geox-url"] = geoXUrl.toJson();
    j["geodata-loader"] = toJsonValue(geodataLoader);
    j["global-ua"] = toJsonValue(globalUa);
    j["external-controller"] = toJsonValue(externalController);
    j["hosts"] = toJsonValue(hosts);
    return j;
}

// The labels here are the C++ field names, such as mixedPort, not the JSON keys such as
// mixed-port, so this text cannot be fed back to fromJson.
QString PatchClashConfig::toString() const {
    return RecordText(kTypeName)
        .field("mixedPort", mixedPort)
        .field("socksPort", socksPort)
        .field("port", port)
        .field("redirPort", redirPort)
        .field("tproxyPort", tproxyPort)
        .field("mode", mode)
        .field("allowLan", allowLan)
        .field("logLevel", logLevel)
        .field("ipv6", ipv6)
        .field("findProcessMode", findProcessMode)
        .field("keepAliveInterval", keepAliveInterval)
        .field("unifiedDelay", unifiedDelay)
        .field("tcpConcurrent", tcpConcurrent)
        .field("tun", tun)
        .field("dns", dns)
        .field("geoXUrl", geoXUrl)
        .field("geodataLoader", geodataLoader)
        .field("globalUa", globalUa)
        .field("externalController", externalController)
        .field("hosts", hosts)
        .str();
}

}  // namespace vantrel
