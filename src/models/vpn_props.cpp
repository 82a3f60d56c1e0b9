/*
 * Reads and writes the VPN settings and the per-application rules nested in them, as JSON and as
 * log text. Missing keys take their values from a default-built record, so the member initialisers
 * in the header are the single source of defaults.
 */
#include "models/vpn_props.h"

#include "common/text_form.h"

namespace vantrel {

// Falls back key by key: an object holding only "enable" keeps the default mode, lists, order and
// filters.
AccessControlProps AccessControlProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const AccessControlProps d;
    // Filled by position, so this order must match the declaration order of the members. Swapping
    // the two neighbouring filter flags would still compile and silently exchange their meaning.
    return AccessControlProps{
        jsonField(j, "enable", d.enable),
        jsonField(j, "mode", d.mode),
        jsonField(j, "acceptList", d.acceptList),
        jsonField(j, "rejectList", d.rejectList),
        jsonField(j, "sort", d.sort),
        jsonField(j, "isFilterSystemApp", d.isFilterSystemApp),
        jsonField(j, "isFilterNonInternetApp", d.isFilterNonInternetApp),
    };
}

Json AccessControlProps::toJson() const {
    Json j = Json::object();
    j["enable"] = enable;
    j["mode"] = toJsonValue(mode);
    j["acceptList"] = toJsonValue(acceptList);
    j["rejectList"] = toJsonValue(rejectList);
    j["sort"] = toJsonValue(sort);
    j["isFilterSystemApp"] = isFilterSystemApp;
    j["isFilterNonInternetApp"] = isFilterNonInternetApp;
    return j;
}

QString AccessControlProps::toString() const {
    return RecordText(kTypeName)
        .field("enable", enable)
        .field("mode", mode)
        .field("acceptList", acceptList)
        .field("rejectList", rejectList)
        .field("sort", sort)
        .field("isFilterSystemApp", isFilterSystemApp)
        .field("isFilterNonInternetApp", isFilterNonInternetApp)
        .str();
}

// A missing "accessControlProps" yields the default nested record.
VpnProps VpnProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const VpnProps d;
    // Positional as well: the first five values are all bool, so the compiler cannot catch a wrong
    // order.
    return VpnProps{
        jsonField(j, "enable", d.enable),
        jsonField(j, "systemProxy", d.systemProxy),
        jsonField(j, "ipv6", d.ipv6),
        jsonField(j, "allowBypass", d.allowBypass),
        jsonField(j, "dnsHijacking", d.dnsHijacking),
        jsonField(j, "accessControlProps", d.accessControlProps),
    };
}

Json VpnProps::toJson() const {
    Json j = Json::object();
    j["enable"] = enable;
    j["systemProxy"] = systemProxy;
    j["ipv6"] = ipv6;
    j["allowBypass"] = allowBypass;
    j["dnsHijacking"] = dnsHijacking;
    // Nested as an object of its own, which keeps its "enable" apart from the outer one.
    j["accessControlProps"] = accessControlProps.toJson();
    return j;
}

QString VpnProps::toString() const {
    return RecordText(kTypeName)
        .field("enable", enable)
        .field("systemProxy", systemProxy)
        .field("ipv6", ipv6)
        .field("allowBypass", allowBypass)
        .field("dnsHijacking", dnsHijacking)
        .field("accessControlProps", accessControlProps)
        .str();
}

}  // namespace vantrel
