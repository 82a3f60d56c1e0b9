#include "models/group_computation.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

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

    const Group* group(const QString& name) const { return findGroup(m_groups, name); }
    QString selected(const QString& groupName) const { return m_selectedMap.value(groupName); }

private:
    const std::vector<Group>& m_groups;
    const OrderedMap<QString, QString>& m_selectedMap;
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

void sortByDelay(Group& group, const SelectedProxyResolver& lookup, const DelayMap& delayMap, const QString& defaultTestUrl) {
    const QString testUrl = takeFirstValid(group.testUrl, {defaultTestUrl});
    // Each member's key once, rather than at every comparison.
    std::vector<DelayState> keys;
    keys.reserve(group.all.size());
    for (const Proxy& member : group.all) keys.push_back(delayStateOf(lookup, delayMap, member.name, testUrl));
    std::vector<std::size_t> order(group.all.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].compareTo(keys[b]) < 0; });
    QList<Proxy> members;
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
        const SelectedProxyResolver lookup(groups, selectedMap);
        for (Group& group : groups) sortByDelay(group, lookup, delayMap, defaultTestUrl);
        break;
    }
    }
}

// The core's answer indexed once: every entry gets an id (its place in the
// map), found by its name as member lists spell it (UTF-8), without turning
// each member name into a QString first.
class AnswerIndex {
public:
    explicit AnswerIndex(const std::map<QString, Json>& proxies) {
        m_entries.reserve(proxies.size());
        m_utf8.reserve(proxies.size());
        for (auto it = proxies.begin(); it != proxies.end(); ++it) {
            m_entries.push_back(it);
            m_utf8.push_back(it->first.toStdString());
        }
        std::size_t capacity = 16;
        while (capacity < 2 * m_entries.size()) capacity *= 2;
        m_slots.assign(capacity, -1);
        m_mask = capacity - 1;
        for (int id = 0; id < size(); ++id) {
            std::size_t slot = std::hash<std::string_view>{}(m_utf8[std::size_t(id)]) & m_mask;
            while (m_slots[slot] >= 0) slot = (slot + 1) & m_mask;
            m_slots[slot] = id;
        }
    }

    int size() const { return int(m_entries.size()); }
    const QString& key(int id) const { return m_entries[std::size_t(id)]->first; }
    const std::string& utf8Key(int id) const { return m_utf8[std::size_t(id)]; }
    const Json& entry(int id) const { return m_entries[std::size_t(id)]->second; }

    // The id of the entry under `name`, or -1.
    int find(std::string_view name) const {
        for (std::size_t slot = std::hash<std::string_view>{}(name) & m_mask; m_slots[slot] >= 0; slot = (slot + 1) & m_mask)
            if (m_utf8[std::size_t(m_slots[slot])] == name) return m_slots[slot];
        return -1;
    }

private:
    std::vector<std::map<QString, Json>::const_iterator> m_entries;
    std::vector<std::string> m_utf8;
    std::vector<int> m_slots;  // open addressing; -1 is free
    std::size_t m_mask = 0;
};

bool isGroupEntry(const Json& entry) {
    static constexpr std::array<std::string_view, 5> kGroupTypes = {"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"};
    if (!entry.is_object()) return false;
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) return false;
    const std::string& text = type->get_ref<const std::string&>();
    return std::find(kGroupTypes.begin(), kGroupTypes.end(), text) != kGroupTypes.end();
}

// Calls `f` with each member name of a group entry; anything but a list of
// names is read (and refused) as before.
template <typename F>
void forEachMemberName(const Json& object, F&& f) {
    const auto all = object.find("all");
    if (all != object.end() && all->is_array() &&
        std::all_of(all->begin(), all->end(), [](const Json& name) { return name.is_string(); })) {
        for (const Json& name : *all) f(std::string_view(name.get_ref<const std::string&>()));
        return;
    }
    for (const QString& name : jsonField(object, "all", std::vector<QString>{})) f(std::string_view(name.toStdString()));
}

// Each member's entry read once, as Proxy::fromJson reads it. Groups share
// the texts: the name is the key's own text where they agree, and each type
// text is made once.
class MemberReader {
public:
    explicit MemberReader(const AnswerIndex& index)
        : m_index(index), m_members(std::size_t(index.size())), m_nameIsKey(std::size_t(index.size()), 0) {}

    const Proxy& member(int id) {
        std::optional<Proxy>& slot = m_members[std::size_t(id)];
        if (!slot) slot = read(id);
        return *slot;
    }

    // The name the member is known by (its entry's "name"), and whether it is
    // its key as well; the entry must have been read.
    const QString& name(int id) const { return m_members[std::size_t(id)]->name; }
    bool nameIsKey(int id) const { return m_nameIsKey[std::size_t(id)] != 0; }

private:
    Proxy read(int id) {
        const Json& j = m_index.entry(id);
        const auto name = j.find("name");
        const auto type = j.find("type");
        const auto now = j.find("now");
        const bool plain = name != j.end() && name->is_string() && type != j.end() && type->is_string() &&
                           (now == j.end() || now->is_null() || now->is_string());
        if (!plain) {
            Proxy proxy = Proxy::fromJson(j);  // raises what the plain reader raises
            m_nameIsKey[std::size_t(id)] = proxy.name == m_index.key(id);
            return proxy;
        }
        const std::string& nameText = name->get_ref<const std::string&>();
        Proxy proxy;
        if (nameText == m_index.utf8Key(id)) {
            proxy.name = m_index.key(id);
            m_nameIsKey[std::size_t(id)] = 1;
        } else {
            proxy.name = QString::fromStdString(nameText);
        }
        proxy.type = typeText(type->get_ref<const std::string&>());
        if (now != j.end() && now->is_string()) proxy.now = QString::fromStdString(now->get_ref<const std::string&>());
        return proxy;
    }

    const QString& typeText(const std::string& type) {
        for (const auto& [utf8, text] : m_types)
            if (utf8 == type) return text;
        return m_types.emplace_back(type, QString::fromStdString(type)).second;
    }

    const AnswerIndex& m_index;
    std::vector<std::optional<Proxy>> m_members;
    std::vector<char> m_nameIsKey;
    std::deque<std::pair<std::string, QString>> m_types;  // few; a deque keeps references stable
};

// The delays by id, per test URL, and every member's resolution once: a sort
// then looks nothing up by name. Most members are plain proxies, which
// resolve to themselves; only members that are groups are walked.
class DelayIndex {
public:
    DelayIndex(const AnswerIndex& index, const MemberReader& reader, const std::vector<Group>& groups,
               const DelayMap& delayMap, const OrderedMap<QString, QString>& selectedMap)
        : m_index(index),
          m_reader(reader),
          m_lookup(groups, selectedMap),
          m_delayMap(delayMap),
          m_kind(std::size_t(index.size()), Kind::unknown) {}

    void sort(Group& group, const std::vector<int>& ids, const QString& defaultTestUrl) {
        const QString testUrl = takeFirstValid(group.testUrl, {defaultTestUrl});
        const Table& table = tableOf(testUrl);
        std::vector<DelayState> keys;
        keys.reserve(ids.size());
        for (int id : ids) keys.push_back(delayState(id, testUrl, table));
        std::vector<std::size_t> order(ids.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].compareTo(keys[b]) < 0; });
        QList<Proxy> members;
        members.reserve(order.size());
        for (std::size_t i : order) members.push_back(std::move(group.all[i]));
        group.all = std::move(members);
    }

private:
    enum class Kind : std::uint8_t { unknown, plain, walked };

    // A member's name resolved through the current choices of nested groups.
    struct Resolved {
        SelectedProxyState state;
        std::optional<QString> ownUrl;  // the test URL the walk ends under, trimmed, when not blank
        int keyId = -1;                 // the entry whose key is the resolved name, or -1
    };

    // The delays stored under one test URL, by id: dense where many are
    // stored, a sorted list where few are.
    struct Table {
        std::vector<int> dense;
        std::vector<std::pair<int, int>> sparse;

        int at(int id) const {
            if (!dense.empty()) return dense[std::size_t(id)];
            const auto it = std::lower_bound(sparse.begin(), sparse.end(), std::pair<int, int>(id, INT_MIN));
            return it != sparse.end() && it->first == id ? it->second : 0;
        }
    };

    Kind kindOf(int id) {
        Kind& kind = m_kind[std::size_t(id)];
        if (kind != Kind::unknown) return kind;
        const QString& name = m_reader.name(id);
        if (!name.isEmpty() && !m_lookup.group(name)) return kind = Kind::plain;
        Resolved r;
        r.state = walk(SelectedProxyState{name}, m_lookup);
        if (r.state.testUrl && !r.state.testUrl->trimmed().isEmpty()) r.ownUrl = r.state.testUrl->trimmed();
        r.keyId = keyIdOf(r.state.proxyName);
        m_walked.emplace(id, std::move(r));
        return kind = Kind::walked;
    }

    int keyIdOf(const QString& name) const {
        const int id = m_index.find(std::string_view(name.toStdString()));
        return id >= 0 && m_index.key(id) == name ? id : -1;
    }

    DelayState delayState(int id, const QString& testUrl, const Table& groupTable) {
        if (kindOf(id) == Kind::plain) {
            // A plain proxy resolves to itself, as a choice made (group true), without a test URL of its own.
            const int delay = m_reader.nameIsKey(id) ? groupTable.at(id) : storedDelay(m_delayMap, testUrl, m_reader.name(id));
            return DelayState{delay, true};
        }
        const Resolved& r = m_walked.at(id);
        const Table& table = r.ownUrl ? tableOf(*r.ownUrl) : groupTable;
        const int delay = r.keyId >= 0 ? table.at(r.keyId) : storedDelay(m_delayMap, r.ownUrl ? *r.ownUrl : testUrl, r.state.proxyName);
        return DelayState{delay, r.state.group};
    }

    const Table& tableOf(const QString& url) {
        auto it = m_tables.find(url);
        if (it != m_tables.end()) return it->second;
        Table& table = m_tables[url];
        const auto stored = m_delayMap.find(url);
        if (stored == m_delayMap.end()) return table;
        if (stored->second.size() * 16 < std::size_t(m_index.size())) {
            for (const auto& [name, delay] : stored->second)
                if (const int id = keyIdOf(name); id >= 0) table.sparse.emplace_back(id, delay.value_or(0));
            std::sort(table.sparse.begin(), table.sparse.end());
            return table;
        }
        // Both maps are ordered by name: walk them side by side.
        table.dense.assign(std::size_t(m_index.size()), 0);
        int id = 0;
        for (const auto& [name, delay] : stored->second) {
            while (id < m_index.size() && m_index.key(id) < name) ++id;
            if (id == m_index.size()) break;
            if (m_index.key(id) == name) table.dense[std::size_t(id)] = delay.value_or(0);
        }
        return table;
    }

    const AnswerIndex& m_index;
    const MemberReader& m_reader;
    SelectedProxyResolver m_lookup;
    const DelayMap& m_delayMap;
    std::vector<Kind> m_kind;
    std::unordered_map<int, Resolved> m_walked;
    std::map<QString, Table> m_tables;
};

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
    const AnswerIndex index(proxies);
    MemberReader reader(index);

    // The core's group names, found in one pass over the answer.
    QHash<QString, int> groupIds;
    for (int id = 0; id < index.size(); ++id)
        if (isGroupEntry(index.entry(id))) groupIds.insert(index.key(id), id);

    std::vector<Group> groups;
    std::vector<std::vector<int>> memberIds;  // each group's members by id, for the sort
    for (const QString& name : state.proxiesData.all) {
        const int id = groupIds.value(name, -1);
        if (id < 0) continue;
        const Json& object = index.entry(id);
        // The core names the members; the group holds their own entries.
        Json head = Json::object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key() != "all") head[it.key()] = it.value();
        Group group = Group::fromJson(head);
        std::vector<int> ids;
        forEachMemberName(object, [&](std::string_view memberName) {
            const int member = index.find(memberName);
            if (member < 0) return;
            group.all.push_back(reader.member(member));
            ids.push_back(member);
        });
        groups.push_back(std::move(group));
        memberIds.push_back(std::move(ids));
    }

    switch (state.sortType) {
    case ProxiesSortType::none:
    case ProxiesSortType::name:
        sortMembers(groups, state.sortType, state.delayMap, state.selectedMap, state.defaultTestUrl);
        break;
    case ProxiesSortType::delay: {
        DelayIndex delays(index, reader, groups, state.delayMap, state.selectedMap);
        for (std::size_t g = 0; g < groups.size(); ++g) delays.sort(groups[g], memberIds[g], state.defaultTestUrl);
        break;
    }
    }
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

SelectedProxyResolver::SelectedProxyResolver(const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap) {
    m_groups.reserve(qsizetype(groups.size()));
    for (const Group& g : groups)
        if (!m_groups.contains(g.name)) m_groups.insert(g.name, &g);  // the first of a name wins
    m_selected.reserve(qsizetype(selectedMap.size()));
    for (const auto& [groupName, proxyName] : selectedMap) m_selected.insert(groupName, proxyName);
}

SelectedProxyState SelectedProxyResolver::resolve(const QString& proxyName) const {
    return walk(SelectedProxyState{proxyName}, *this);
}

SelectedProxyState getRealSelectedProxyState(const SelectedProxyState& state, const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap) {
    return walk(state, ListLookup(groups, selectedMap));
}

}  // namespace vantrel
