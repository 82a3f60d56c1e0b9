#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "common/ordered_set.h"
#include "enum/enums.h"
#include "models/group.h"
#include "models/profile.h"

// Records that derived state builds for the profiles page, the proxies views
// and the system proxy: watchers wake only when their content changes.

namespace vantrel {

// What the profiles page shows.
struct ProfilesState {
    std::vector<Profile> profiles;  // in list order
    std::optional<qint64> currentProfileId;
    int columns = 1;  // of the profiles grid, at least 1

    static constexpr const char* kTypeName = "ProfilesState";
    QString toString() const;
    bool operator==(const ProfilesState&) const = default;
};

// A list of proxy groups as one value.
struct GroupsState {
    std::vector<Group> value;

    static constexpr const char* kTypeName = "GroupsState";
    QString toString() const;
    bool operator==(const GroupsState&) const = default;
};

// The proxies page in its list style.
struct ProxiesListState {
    std::vector<Group> groups;  // after the search filter
    OrderedSet<QString> currentUnfoldSet;  // names of the unfolded groups
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int columns = 1;  // proxy cards per row

    static constexpr const char* kTypeName = "ProxiesListState";
    QString toString() const;
    bool operator==(const ProxiesListState&) const = default;
};

// The proxies page in its tab style, one tab per group.
struct ProxiesTabState {
    std::vector<Group> groups;  // after the search filter
    std::optional<QString> currentGroupName;  // the selected tab
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int columns = 1;

    static constexpr const char* kTypeName = "ProxiesTabState";
    QString toString() const;
    bool operator==(const ProxiesTabState&) const = default;
};

// The floating group header of the proxies list.
struct ProxiesListHeaderSelectorState {
    double offset = 0;  // how far the next header pushes it up; never negative
    int currentIndex = 0;  // the group whose section holds the scroll position

    static constexpr const char* kTypeName = "ProxiesListHeaderSelectorState";
    QString toString() const;
    bool operator==(const ProxiesListHeaderSelectorState&) const = default;
};

// What the system-proxy manager applies.
struct ProxyState {
    bool isStart = false;  // never while the proxy is stopped or suspended
    bool systemProxy = false;
    std::vector<QString> bassDomain;  // the bypass list, order counts
    int port = 0;  // the core's mixed port

    static constexpr const char* kTypeName = "ProxyState";
    QString toString() const;
    bool operator==(const ProxyState&) const = default;
};

// A selection resolved through nested groups.
struct SelectedProxyState {
    QString proxyName;  // the proxy or group reached so far
    bool group = false;
    std::optional<QString> testUrl;  // of the group passed last

    static constexpr const char* kTypeName = "SelectedProxyState";
    QString toString() const;
    bool operator==(const SelectedProxyState&) const = default;
};

}  // namespace vantrel
