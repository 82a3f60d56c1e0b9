#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QList>
#include <QString>

#include "common/json.h"
#include "enum/enums.h"
#include "models/proxy.h"

namespace vantrel {

// One proxy group as the core runs it, with its members.
struct Group {
    GroupType type = GroupType::Selector;
    // The members, in the core's order. Shared until changed: a group of
    // thousands is copied into every state that shows it.
    QList<Proxy> all;
    std::optional<QString> now;    // the member the core uses now
    std::optional<bool> hidden;
    std::optional<QString> testUrl;  // the group's own delay-test URL
    QString icon;
    QString name;

    static constexpr const char* kTypeName = "Group";
    // "type" is matched in any letter case; an unknown type raises the error of parseGroupType.
    static Group fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Group&) const = default;

    // The member the group really uses, given the user's stored choice for it
    // (possibly empty). URLTest and Fallback pick their own member.
    QString getCurrentSelectedName(const QString& proxyName) const;
};

// The first group of that name, or none.
std::optional<Group> getGroup(const std::vector<Group>& groups, const QString& name);
// The same in place (null for none), where a copy of a large group is not needed.
const Group* findGroup(const std::vector<Group>& groups, const QString& name);

// The core's answer to `getProxies`: every proxy and group by name, each as
// the core's own object, and the names in the core's order. The empty value
// stands for a missing answer.
struct ProxiesData {
    std::map<QString, Json> proxies;
    std::vector<QString> all;

    static constexpr const char* kTypeName = "ProxiesData";
    static ProxiesData fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const ProxiesData&) const = default;
};

}  // namespace vantrel
