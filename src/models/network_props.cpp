/*
 * Supplies the default bypass list and converts the network settings to and from JSON and to text.
 * Reading takes its fallbacks from a default-built object, so the defaults are kept in one place,
 * the header.
 */
#include "models/network_props.h"

#include "common/text_form.h"

namespace vantrel {

QStringList defaultBypassDomain() {
    // The entries are wildcard text patterns, not address ranges, which is why a private block
    // such as 172.16 to 172.31 takes several of them.
    return {
        // System update and connectivity checks go direct.
        QStringLiteral("*.windowsupdate.com"),
        QStringLiteral("*.update.microsoft.com"),
        QStringLiteral("*.delivery.mp.microsoft.com"),
        QStringLiteral("*.msftconnecttest.com"),
        QStringLiteral("time.windows.com"),
        QStringLiteral("localhost"),
        QStringLiteral("*.local"),
        QStringLiteral("127.*"),
        QStringLiteral("10.*"),
        QStringLiteral("172.16.*"),
        QStringLiteral("172.17.*"),
        QStringLiteral("172.18.*"),
        QStringLiteral("172.19.*"),
        QStringLiteral("172.2*"),
        QStringLiteral("172.30.*"),
        QStringLiteral("172.31.*"),
        QStringLiteral("192.168.*"),
    };
}

NetworkProps NetworkProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const NetworkProps d;
    // Values go to the fields by position; the two neighbouring bools would swap without a compile
    // error if their lines were exchanged.
    return NetworkProps{
        jsonField(j, "systemProxy", d.systemProxy),
        jsonField(j, "bypassDomain", d.bypassDomain),
        jsonField(j, "routeMode", d.routeMode),
        jsonField(j, "autoSetSystemDns", d.autoSetSystemDns),
        jsonField(j, "appendSystemDns", d.appendSystemDns),
    };
}

// The keys must stay the same as those fromJson looks up, or a saved setting would not be found
// again.
Json NetworkProps::toJson() const {
    Json j = Json::object();
    j["systemProxy"] = systemProxy;
    j["bypassDomain"] = toJsonValue(bypassDomain);
    j["routeMode"] = toJsonValue(routeMode);
    j["autoSetSystemDns"] = autoSetSystemDns;
    j["appendSystemDns"] = appendSystemDns;
    return j;
}

QString NetworkProps::toString() const {
    return RecordText(kTypeName)
        .field("systemProxy", systemProxy)
        .field("bypassDomain", bypassDomain)
        .field("routeMode", routeMode)
        .field("autoSetSystemDns", autoSetSystemDns)
        .field("appendSystemDns", appendSystemDns)
        .str();
}

}  // namespace vantrel
