/*
 * Reads a parsed profile into lists of groups, rules, proxies and names, and derives from such
 * parts what an editor can choose from. `fromJson` takes the type map as it finds it in the input,
 * while `withProxyTypeMap` computes it from the config's own proxies and groups.
 * `CustomOverwriteDate::build` takes separate parts instead of a whole config and merges their
 * names into one ordered set of rule targets.
 */
#include "models/clash_config.h"

#include "common/text_form.h"

namespace vantrel {

namespace {

// The names of an object of definitions, in the object's order.
std::vector<QString> definitionNames(const Json& j, const char* key) {
    auto it = j.find(key);
    // Absent and null both mean no definitions; another kind that is not an object is an error, so
    // a malformed section is not mistaken for an empty one.
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_object())
        throw FormatError(QStringLiteral("\"%1\": type '%2' is not a subtype of type 'Map'").arg(QLatin1String(key), jsonKindName(*it)));
    std::vector<QString> names;
    // Only the keys are kept; the definitions behind them are dropped and cannot be restored from
    // a `ClashConfig`.
    for (auto entry = it->begin(); entry != it->end(); ++entry) names.push_back(fromStd(entry.key()));
    return names;
}

}  // namespace

ClashConfig ClashConfig::fromJson(const Json& j) {
    requireJsonObject(j);
    ClashConfig c;
    c.proxyGroups = jsonField<std::vector<ProxyGroup>>(j, "proxy-groups", {});
    c.rules = parseRuleLines(jsonField<std::vector<QString>>(j, "rules", {}));
    c.proxies = jsonField<std::vector<Proxy>>(j, "proxies", {});
    c.proxyProviders = definitionNames(j, "proxy-providers");
    c.ruleProviders = definitionNames(j, "rule-providers");
    c.subRules = definitionNames(j, "sub-rules");
    c.proxyTypeMap = jsonField<OrderedMap<QString, QString>>(j, "proxyTypeMap", {});
    return c;
}

Json ClashConfig::toJson() const {
    Json j = Json::object();
    j["proxy-groups"] = toJsonValue(proxyGroups);
    // This local hides the member of the same name, hence `this->rules` in the loop.
    Json rules = Json::array();
    for (const Rule& rule : this->rules) rules.push_back(rule.toJson());
    j["rules"] = rules;
    j["proxies"] = toJsonValue(proxies);
    // This key and the next two become arrays, which `definitionNames` rejects because it accepts
    // only objects.
    j["proxy-providers"] = toJsonValue(proxyProviders);
    j["rule-providers"] = toJsonValue(ruleProviders);
    j["sub-rules"] = toJsonValue(subRules);
    j["proxyTypeMap"] = toJsonValue(proxyTypeMap);
    return j;
}

QString ClashConfig::toString() const {
    return RecordText(kTypeName)
        .field("proxyGroups", proxyGroups)
        .field("rules", rules)
        .field("proxies", proxies)
        .field("proxyProviders", proxyProviders)
        .field("ruleProviders", ruleProviders)
        .field("subRules", subRules)
        .field("proxyTypeMap", proxyTypeMap)
        .str();
}

ClashConfig ClashConfig::withProxyTypeMap() const {
    ClashConfig c = *this;
    // Entries copied from this config go first, or names that no longer belong to a proxy or group
    // would survive.
    c.proxyTypeMap.clear();
    for (const Proxy& proxy : proxies) c.proxyTypeMap.insert_or_assign(proxy.name, proxy.type);
    // Groups must come second, since `insert_or_assign` lets the later entry win: if a proxy and a
    // group are both called "A", the map holds the group's type.
    for (const ProxyGroup& group : proxyGroups) c.proxyTypeMap.insert_or_assign(group.name, enumText(group.type));
    return c;
}

CustomOverwriteDate CustomOverwriteDate::build(std::vector<Proxy> proxies, std::vector<ProxyGroup> proxyGroups,
                                               const std::vector<QString>& proxyProviders,
                                               const std::vector<QString>& subRules) {
    CustomOverwriteDate d;
    // The insertion order is the order of the targets: fixed ones, proxies, groups. A group named
    // like a proxy adds no second entry.
    for (const QString& target : ruleTargetBaseTargets()) d.ruleTargets.insert(target);
    for (const Proxy& proxy : proxies) d.ruleTargets.insert(proxy.name);
    for (const ProxyGroup& group : proxyGroups) d.ruleTargets.insert(group.name);
    // The moves come after the loops above, which still need the names; once moved from, the
    // parameters no longer hold their contents.
    d.proxies = std::move(proxies);
    d.proxyGroups = std::move(proxyGroups);
    d.proxyProviders = OrderedSet<QString>(proxyProviders.begin(), proxyProviders.end());
    d.subRules = OrderedSet<QString>(subRules.begin(), subRules.end());
    return d;
}

QString CustomOverwriteDate::toString() const {
    return RecordText(kTypeName)
        .field("proxies", proxies)
        .field("proxyGroups", proxyGroups)
        .field("proxyProviders", proxyProviders)
        .field("ruleTargets", ruleTargets)
        .field("subRules", subRules)
        .str();
}

}  // namespace vantrel
