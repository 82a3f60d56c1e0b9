/*
 * Converts a proxy group between its record, its JSON form and a readable text. Reading insists on
 * a name and a type and leaves each other setting empty when it is absent, so a group keeps the
 * difference between "not set" and a value such as false or 0. The same JSON carries the app's own
 * "profileId", "id" and "order" beside the hyphenated keys of the core.
 */
#include "models/proxy_group.h"

#include "common/text_form.h"

namespace vantrel {

ProxyGroup ProxyGroup::fromJson(const Json& j) {
    requireJsonObject(j);
    ProxyGroup g;
    g.profileId = jsonOptionalNumAsInt(j, "profileId");
    // The optional id goes to the generator, which keeps a stored one and makes one up otherwise.
    // The result replaces the id that the default initializer of `g` has just drawn.
    g.id = snowflake().buildId(jsonOptionalNumAsInt(j, "id"));
    g.name = jsonRequired<QString>(j, "name");
    g.type = jsonRequired<GroupType>(j, "type");
    g.proxies = jsonOptional<std::vector<QString>>(j, "proxies");
    g.use = jsonOptional<std::vector<QString>>(j, "use");
    g.interval = jsonOptionalNumAsInt(j, "interval");
    g.lazy = jsonOptional<bool>(j, "lazy");
    g.disableUDP = jsonOptional<bool>(j, "disable-udp");
    g.url = jsonOptional<QString>(j, "url");
    g.timeout = jsonOptionalNumAsInt(j, "timeout");
    g.maxFailedTimes = jsonOptionalNumAsInt(j, "max-failed-times");
    g.filter = jsonOptional<QString>(j, "filter");
    g.excludeFilter = jsonOptional<QString>(j, "exclude-filter");
    g.excludeType = jsonOptional<QString>(j, "exclude-type");
    g.expectedStatus = jsonOptional<QString>(j, "expected-status");
    g.includeAll = jsonOptional<bool>(j, "include-all");
    g.includeAllProxies = jsonOptional<bool>(j, "include-all-proxies");
    g.includeAllProviders = jsonOptional<bool>(j, "include-all-providers");
    g.hidden = jsonOptional<bool>(j, "hidden");
    g.icon = jsonOptional<QString>(j, "icon");
    // A text key here, unlike the integer order of a profile, so it must not be read as a number.
    g.order = jsonOptional<QString>(j, "order");
    return g;
}

// Each key is assigned whether or not its field is set. The spelling has to match fromJson() key
// by key, since a difference such as "disableUDP" for "disable-udp" would make the setting vanish
// on the next read.
Json ProxyGroup::toJson() const {
    Json j = Json::object();
    j["profileId"] = toJsonValue(profileId);
    j["id"] = id;
    j["name"] = toJsonValue(name);
    j["type"] = toJsonValue(type);
    j["proxies"] = toJsonValue(proxies);
    j["use"] = toJsonValue(use);
    j["interval"] = toJsonValue(interval);
    j["lazy"] = toJsonValue(lazy);
    j["disable-udp"] = toJsonValue(disableUDP);
    j["url"] = toJsonValue(url);
    j["timeout"] = toJsonValue(timeout);
    j["max-failed-times"] = toJsonValue(maxFailedTimes);
    j["filter"] = toJsonValue(filter);
    j["exclude-filter"] = toJsonValue(excludeFilter);
    j["exclude-type"] = toJsonValue(excludeType);
    j["expected-status"] = toJsonValue(expectedStatus);
    j["include-all"] = toJsonValue(includeAll);
    j["include-all-proxies"] = toJsonValue(includeAllProxies);
    j["include-all-providers"] = toJsonValue(includeAllProviders);
    j["hidden"] = toJsonValue(hidden);
    j["icon"] = toJsonValue(icon);
    j["order"] = toJsonValue(order);
    return j;
}

// Uses the member names rather than the JSON keys, so this text cannot be fed back to fromJson().
QString ProxyGroup::toString() const {
    return RecordText(kTypeName)
        .field("profileId", profileId)
        .field("id", id)
        .field("name", name)
        .field("type", type)
        .field("proxies", proxies)
        .field("use", use)
        .field("interval", interval)
        .field("lazy", lazy)
        .field("disableUDP", disableUDP)
        .field("url", url)
        .field("timeout", timeout)
        .field("maxFailedTimes", maxFailedTimes)
        .field("filter", filter)
        .field("excludeFilter", excludeFilter)
        .field("excludeType", excludeType)
        .field("expectedStatus", expectedStatus)
        .field("includeAll", includeAll)
        .field("includeAllProxies", includeAllProxies)
        .field("includeAllProviders", includeAllProviders)
        .field("hidden", hidden)
        .field("icon", icon)
        .field("order", order)
        .str();
}

}  // namespace vantrel
