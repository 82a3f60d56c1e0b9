#pragma once

#include <vector>

#include <QString>

#include "common/json.h"
#include "common/ordered_map.h"
#include "common/ordered_set.h"
#include "models/proxy.h"
#include "models/proxy_group.h"
#include "models/rule.h"

namespace vantrel {

// A profile as the core parses it: what the custom-overwrite editors offer to pick from.
struct ClashConfig {
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    std::vector<Proxy> proxies;
    std::vector<QString> proxyProviders;  // names only
    std::vector<QString> ruleProviders;   // names only
    std::vector<QString> subRules;        // names only
    OrderedMap<QString, QString> proxyTypeMap;  // proxy or group name → type

    static constexpr const char* kTypeName = "ClashConfig";

    // Reads the core's parsed form of a profile (rule lines under "rules", each
    // with a new id; provider and sub-rule objects reduced to their names).
    static ClashConfig fromJson(const Json& j);
    // Writes the provider and sub-rule keys as lists of names; not read back.
    Json toJson() const;
    QString toString() const;
    bool operator==(const ClashConfig&) const = default;

    // This config with `proxyTypeMap` built from its own proxies and groups: every
    // proxy's type, then every group's type text, a group overriding a proxy of the same name.
    ClashConfig withProxyTypeMap() const;
};

// Everything the custom-overwrite editors of one profile can choose from.
struct CustomOverwriteDate {
    std::vector<Proxy> proxies;
    std::vector<ProxyGroup> proxyGroups;  // the profile's custom groups
    OrderedSet<QString> proxyProviders;
    OrderedSet<QString> ruleTargets;  // "DIRECT", "REJECT", then proxy names, then custom group names
    OrderedSet<QString> subRules;

    static constexpr const char* kTypeName = "CustomOverwriteDate";

    // Built from the parts of the parsed profile and the profile's custom groups.
    static CustomOverwriteDate build(std::vector<Proxy> proxies, std::vector<ProxyGroup> proxyGroups,
                                     const std::vector<QString>& proxyProviders, const std::vector<QString>& subRules);

    QString toString() const;
    bool operator==(const CustomOverwriteDate&) const = default;
};

}  // namespace vantrel
