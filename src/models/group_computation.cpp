#include "models/group_computation.h"

#include <algorithm>
#include <numeric>

#include <QHash>
#include <QVarLengthArray>

#include "common/background.h"
#include "common/string_ext.h"
#include "common/text_form.h"

namespace vantrel {

namespace {

// Finds groups and stored choices by going through the lists: enough for
// one resolution.
class ListLookup {
public:
    ListLookup(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap)
        : m_groups(groups), m_selectedMap(selectedMap) {}

    const Group* group(const QString& name) const {
        auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.name == name; });
        return it == m_groups.end() ? nullptr : &*it;
    }
    QString selected(const QString& groupName) const { return m_selectedMap.value(groupName); }

private:
    const std::vector<Group>& m_groups;
    const OrderedMap<QString, QString>& m_selectedMap;
};

// The same answers through hash tables, for the many resolutions of a sort.
class IndexedLookup {
public:
    IndexedLookup(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap) {
        m_groups.reserve(qsizetype(groups.size()));
        for (const Group& g : groups)
            if (!m_groups.contains(g.name)) m_groups.insert(g.name, &g);  // the first of a name wins
        m_selected.reserve(qsizetype(selectedMap.size()));
        for (const auto& [groupName, proxyName] : selectedMap) m_selected.insert(groupName, proxyName);
    }

    const Group* group(const QString& name) const { return m_groups.value(name, nullptr); }
    QString selected(const QString& groupName) const { return m_selected.value(groupName); }

private:
    QHash<QString, const Group*> m_groups;
    QHash<QString, QString> m_selected;
};

template <typename Lookup>
SelectedProxyState walk(SelectedProxyState state, const Lookup& lookup) {
    QVarLengthArray<const Group*, 8> passed;
    while (!state.proxyName.isEmpty()) {
        state.group = true;
        const Group* group = lookup.group(state.proxyName);
        if (!group) break;
        // Stale choices of groups may point at each other: stop at the group reached again.
        if (std::find(passed.begin(), passed.end(), group) != passed.end()) break;
        passed.push_back(group);
        QString next = group->getCurrentSelectedName(lookup.selected(state.proxyName));
        if (next.isEmpty()) break;
        state = SelectedProxyState{std::move(next), true, group->testUrl};
    }
    return state;
}

int storedDelay(const DelayMap& delayMap, const QString& testUrl, const QString& proxyName) {
    const auto byUrl = delayMap.find(testUrl);
    if (byUrl == delayMap.end()) return 0;
    const auto delay = byUrl->second.find(proxyName);
    return delay == byUrl->second.end() ? 0 : delay->second.value_or(0);
}

template <typename Lookup>
DelayState delayStateOf(const Lookup& lookup, const DelayMap& delayMap, const QString& proxyName, const QString& testUrl) {
    const SelectedProxyState resolved = walk(SelectedProxyState{proxyName}, lookup);
    const QString url = takeFirstValid(resolved.testUrl, {testUrl});
    return DelayState{storedDelay(delayMap, url, resolved.proxyName), resolved.group};
}

void sortByDelay(Group& group, const IndexedLookup& lookup, const DelayMap& delayMap, const QString& defaultTestUrl) {
    const QString testUrl = takeFirstValid(group.testUrl, {defaultTestUrl});
    // Each member's key once, rather than at every comparison.
    std::vector<DelayState> keys;
    keys.reserve(group.all.size());
    for (const Proxy& member : group.all) keys.push_back(delayStateOf(lookup, delayMap, member.name, testUrl));
    std::vector<std::size_t> order(group.all.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].compareTo(keys[b]) < 0; });
    std::vector<Proxy> members;
    members.reserve(order.size());
    for (std::size_t i : order) members.push_back(std::move(group.all[i]));
    group.all = std::move(members);
}

// Sorts the members of every group in place. Resolution reads only names,
// types, current members and test URLs, which the sort leaves alone.
void sortMembers(std::vector<Group>& groups, ProxiesSortType sortType, const DelayMap& delayMap,
                 const OrderedMap<QString, QString>& selectedMap, const QString& defaultTestUrl) {
    switch (sortType) {
    case ProxiesSortType::none:
        break;
    case ProxiesSortType::name:
        for (Group& group : groups)
            std::stable_sort(group.all.begin(), group.all.end(), [](const Proxy& a, const Proxy& b) { return a.name < b.name; });
        break;
    case ProxiesSortType::delay: {
        const IndexedLookup lookup(groups, selectedMap);
        for (Group& group : groups) sortByDelay(group, lookup, delayMap, defaultTestUrl);
        break;
    }
    }
}

}  // namespace

QString ComputeGroupsState::toString() const {
    return RecordText(kTypeName)
        .field("proxiesData", proxiesData)
        .field("sortType", sortType)
        .field("delayMap", delayMap)
        .field("selectedMap", selectedMap)
        .field("defaultTestUrl", defaultTestUrl)
        .str();
}

std::vector<Group> computeGroups(const ComputeGroupsState& state) {
    const auto& proxies = state.proxiesData.proxies;
    if (proxies.empty()) return {};
    const std::vector<QString> groupTypes = groupTypeValueList();
    // A proxy is a member of many groups: read its entry once.
    QHash<QString, Proxy> members;
    members.reserve(qsizetype(proxies.size()));
    const auto memberOf = [&](const QString& name) -> const Proxy* {
        if (auto known = members.constFind(name); known != members.cend()) return &*known;
        const auto entry = proxies.find(name);
        if (entry == proxies.end()) return nullptr;
        return &*members.insert(name, Proxy::fromJson(entry->second));
    };
    std::vector<Group> groups;
    for (const QString& name : state.proxiesData.all) {
        const auto entry = proxies.find(name);
        if (entry == proxies.end()) continue;
        const Json& object = entry->second;
        const auto type = object.find("type");
        if (type == object.end() || !type->is_string() ||
            std::find(groupTypes.begin(), groupTypes.end(), fromStd(type->get<std::string>())) == groupTypes.end())
            continue;
        // The core names the members; the group holds their own entries.
        Json head = Json::object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key() != "all") head[it.key()] = it.value();
        Group group = Group::fromJson(head);
        for (const QString& memberName : jsonField(object, "all", std::vector<QString>{}))
            if (const Proxy* member = memberOf(memberName)) group.all.push_back(*member);
        groups.push_back(std::move(group));
    }
    sortMembers(groups, state.sortType, state.delayMap, state.selectedMap, state.defaultTestUrl);
    return groups;
}

QCoro::Task<std::vector<Group>> computeGroupsInBackground(ComputeGroupsState state) {
    return runInBackground([state = std::move(state)] { return computeGroups(state); });
}

std::vector<Group> computeSort(const std::vector<Group>& groups, ProxiesSortType sortType, const DelayMap& delayMap,
                               const OrderedMap<QString, QString>& selectedMap, const QString& defaultTestUrl) {
    std::vector<Group> sorted = groups;
    sortMembers(sorted, sortType, delayMap, selectedMap, defaultTestUrl);
    return sorted;
}

DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups, const QString& proxyName,
                                  const OrderedMap<QString, QString>& selectedMap, const QString& testUrl) {
    return delayStateOf(ListLookup(groups, selectedMap), delayMap, proxyName, testUrl);
}

SelectedProxyState computeRealSelectedProxyState(const QString& proxyName, const std::vector<Group>& groups,
                                                 const OrderedMap<QString, QString>& selectedMap) {
    return walk(SelectedProxyState{proxyName}, ListLookup(groups, selectedMap));
}

SelectedProxyState getRealSelectedProxyState(const SelectedProxyState& state, const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap) {
    return walk(state, ListLookup(groups, selectedMap));
}

}  // namespace vantrel
