#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "common/snowflake.h"
#include "enum/enums.h"

namespace vantrel {

// A proxy group of a profile's custom overwrite. Its JSON form uses the core's
// own group keys, so it is also one entry of the core's "proxy-groups".
struct ProxyGroup {
    std::optional<qint64> profileId;
    qint64 id = snowflake().id();
    QString name;
    GroupType type = GroupType::Selector;
    std::optional<std::vector<QString>> proxies;
    std::optional<std::vector<QString>> use;
    std::optional<qint64> interval;
    std::optional<bool> lazy;
    std::optional<bool> disableUDP;
    std::optional<QString> url;
    std::optional<qint64> timeout;
    std::optional<qint64> maxFailedTimes;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;
    std::optional<QString> excludeType;
    std::optional<QString> expectedStatus;
    std::optional<bool> includeAll;
    std::optional<bool> includeAllProxies;
    std::optional<bool> includeAllProviders;
    std::optional<bool> hidden;
    std::optional<QString> icon;
    std::optional<QString> order;  // fractional order key among the profile's custom groups

    static constexpr const char* kTypeName = "ProxyGroup";
    // A group without "id" gets a new one at every read.
    static ProxyGroup fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const ProxyGroup&) const = default;
};

}  // namespace vantrel
