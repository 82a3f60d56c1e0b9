#pragma once

#include <vector>

#include <QCoroTask>
#include <QHash>
#include <QString>

#include "common/ordered_map.h"
#include "enum/enums.h"
#include "models/core_reports.h"
#include "models/group.h"
#include "models/list_view_records.h"
#include "models/proxy_view_states.h"

// Turns the core's proxies answer into groups with sorted members, and
// resolves a selected name through nested groups.

namespace vantrel {

// The whole input of one group computation; it travels to the worker by copy.
struct ComputeGroupsState {
    ProxiesData proxiesData;
    ProxiesSortType sortType = ProxiesSortType::none;
    DelayMap delayMap;
    OrderedMap<QString, QString> selectedMap;  // group name → proxy name
    QString defaultTestUrl;  // where a group has no test URL of its own

    static constexpr const char* kTypeName = "ComputeGroupsState";
    QString toString() const;
    bool operator==(const ComputeGroupsState&) const = default;
};

// The groups of the core's answer, in the core's order, members sorted.
// A group entry that is not readable fails the whole computation.
std::vector<Group> computeGroups(const ComputeGroupsState& state);

// The same in a background worker.
QCoro::Task<std::vector<Group>> computeGroupsInBackground(ComputeGroupsState state);

// The same groups, each with its members sorted as `sortType` asks.
std::vector<Group> computeSort(const std::vector<Group>& groups, ProxiesSortType sortType, const DelayMap& delayMap,
                               const OrderedMap<QString, QString>& selectedMap, const QString& defaultTestUrl);

// The delay state of a name: the delay of the proxy it resolves to, under
// the test URL of the last group passed (else `testUrl`); 0 when none is stored.
DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups, const QString& proxyName,
                                  const OrderedMap<QString, QString>& selectedMap, const QString& testUrl);

// Resolves a name through the current choices of nested groups.
SelectedProxyState computeRealSelectedProxyState(const QString& proxyName, const std::vector<Group>& groups,
                                                 const OrderedMap<QString, QString>& selectedMap);

// The same through hash tables, indexed once: for resolving many names
// against the same groups and choices, which must outlive it.
class SelectedProxyResolver {
public:
    SelectedProxyResolver(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap);

    SelectedProxyState resolve(const QString& proxyName) const;
    const Group* group(const QString& name) const { return m_groups.value(name, nullptr); }
    QString selected(const QString& groupName) const { return m_selected.value(groupName); }

private:
    QHash<QString, const Group*> m_groups;
    QHash<QString, QString> m_selected;
};

// One resolution walk from `state`. Choices that lead back to a group
// already passed stop the walk at that group.
SelectedProxyState getRealSelectedProxyState(const SelectedProxyState& state, const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap);

}  // namespace vantrel
