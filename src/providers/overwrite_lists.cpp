/*
 * Keeps in-memory lists of scripts, rules, disabled rule ids and proxy groups beside their
 * database rows. A change copies the current list as `previous`, sets the new list at once, then
 * hands the database task and `previous` to DbList::write, whose callback can put the old list
 * back. A move through order() writes a new sort key for the moved item alone, chosen between its
 * neighbours. OverwriteLists hands out the lists and counts, keyed by profile id where they belong
 * to one, and release() removes a profile's entries.
 */
#include "providers/overwrite_lists.h"

#include "common/collection_ext.h"
#include "common/indexing.h"
#include "providers/with_rollback.h"

namespace vantrel {

template <typename T>
void DbList<T>::write(QCoro::Task<> task, std::vector<T> previous, const QString& title) {
    // The task can outlive this list, and the callback below holds a plain `this`. The weak
    // pointer tells it whether the list still exists; without that check a late rollback would
    // write into a destroyed object.
    std::weak_ptr<int> alive = m_lifetime;
    withRollback<std::vector<T>>(
        m_pending.track(std::move(task)),
        [this, alive](std::vector<T> back) {
            if (alive.lock()) setValue(std::move(back));
        },
        std::move(previous), title);
}

namespace {

// Moves the element at `oldIndex` to the drop position `newIndex`; gives the final index.
template <typename T>
int moveElement(std::vector<T>& list, int oldIndex, int newIndex) {
    T moved = list[std::size_t(oldIndex)];
    list.erase(list.begin() + oldIndex);
    // `newIndex` counts positions before the removal, so a move towards the end shifts by one. In
    // A B C D, moving 0 to 3 leaves B C D, gives 2 and ends as B C A D; moving 3 to 1 stays 1 and
    // ends as A D B C.
    const int finalIndex = oldIndex < newIndex ? newIndex - 1 : newIndex;
    list.insert(list.begin() + finalIndex, moved);
    return finalIndex;
}

// The key between the neighbours of `index`; a missing neighbour or key is no bound.
template <typename T>
QString keyAt(const std::vector<T>& list, int index) {
    // Call this after the move, with the final index: the item's own key is not read. For A at
    // index 2 of B C A D the bounds are the keys of C and D; at the front only the upper bound can
    // be set, at the end only the lower.
    std::optional<QString> lower;
    std::optional<QString> upper;
    if (index > 0) lower = list[std::size_t(index - 1)].order;
    if (index + 1 < int(list.size())) upper = list[std::size_t(index + 1)].order;
    return indexing().generateKeyBetween(lower, upper);
}

// `newIndex` may equal the size, which means a drop behind the last element; `oldIndex` must name
// an existing one.
void checkIndexes(std::size_t size, int oldIndex, int newIndex) {
    if (oldIndex < 0 || std::size_t(oldIndex) >= size || newIndex < 0 || std::size_t(newIndex) > size)
        throw ArgumentError(QStringLiteral("Move out of range: %1 → %2 of %3").arg(oldIndex).arg(newIndex).arg(size));
}

}  // namespace

// ---- scripts -----------------------------------------------------------------------------

Scripts::Scripts(db::Database& database) : DbList(database.scriptsDao().query()), m_database(database) {}

void Scripts::put(const Script& script) {
    const auto previous = get();
    std::vector<Script> next = previous;
    // A script with a known id is replaced where it stands; a new one goes to the end.
    auto it = std::find_if(next.begin(), next.end(), [&](const Script& s) { return s.id == script.id; });
    if (it != next.end()) *it = script;
    else next.push_back(script);
    setValue(std::move(next));
    const auto row = db::toCompanion(script);
    write(asVoid(m_database.put(row)), previous, QStringLiteral("scripts.put"));
}

void Scripts::del(qint64 id) {
    const auto previous = get();
    std::vector<Script> next = previous;
    // An unknown id ends here, with no new value set and no database write.
    if (std::erase_if(next, [&](const Script& s) { return s.id == id; }) == 0) return;
    setValue(std::move(next));
    write(asVoid(m_database.remove("scripts", db::Filter::equals("id", id))), previous, QStringLiteral("scripts.del"));
}

bool Scripts::isExits(const QString& label) const {
    // The two iterators come from separate calls, so get() has to return a reference to one list.
    // The label must match exactly, including case.
    return std::any_of(get().begin(), get().end(), [&](const Script& s) { return s.label == label; });
}

// ---- rules -------------------------------------------------------------------------------

namespace {
db::Selection<std::vector<Rule>> ruleQuery(db::Database& database, std::optional<qint64> profileId,
                                           std::optional<RuleScene> scene) {
    return database.rulesDao().query(profileId, scene);
}
}  // namespace

// The profile and scene that select the rows are kept, because put() and order() must write under
// the same pair.
RuleList::RuleList(db::Database& database, std::optional<qint64> profileId, std::optional<RuleScene> scene)
    : DbList(ruleQuery(database, profileId, scene)), m_database(database), m_profileId(profileId), m_scene(scene) {}

void RuleList::put(const Rule& rule) {
    const auto previous = get();
    // autoOrder() is given the key of the rule now in front, or none for an empty list. The list
    // and the row both use the keyed copy, so they hold the same order key.
    const std::optional<QString> firstKey = previous.empty() ? std::nullopt : previous.front().order;
    const Rule keyed = rule.autoOrder(firstKey);
    setValue(copyAndPut(previous, keyed, [&](const Rule& r) { return r.id == keyed.id; }));
    write(asVoid(m_database.rulesDao().put(keyed, m_profileId, m_scene)), previous, QStringLiteral("rules.put"));
}

void RuleList::delAll(const std::set<qint64>& ruleIds) {
    const auto previous = get();
    std::vector<Rule> next = previous;
    std::erase_if(next, [&](const Rule& r) { return ruleIds.count(r.id) != 0; });
    setValue(std::move(next));
    write(m_database.rulesDao().delAll(ruleIds), previous, QStringLiteral("rules.delAll"));
}

// An index out of range raises before the list changes. Only the moved rule's key goes to the
// database; the other rows keep theirs.
void RuleList::order(int oldIndex, int newIndex) {
    const auto previous = get();
    checkIndexes(previous.size(), oldIndex, newIndex);
    std::vector<Rule> next = previous;
    const int finalIndex = moveElement(next, oldIndex, newIndex);
    setValue(next);
    const QString key = keyAt(next, finalIndex);  // raises when no key fits: nothing written
    const qint64 ruleId = next[std::size_t(finalIndex)].id;
    write(asVoid(m_database.rulesDao().order(key, ruleId, m_profileId, m_scene)), previous, QStringLiteral("rules.order"));
}

// ---- disabled rule ids -------------------------------------------------------------------

namespace {
// Wraps the disabled-rules query so that it gives only ids, in the order of that query's rows. It
// passes on the same tables, and the lambda copies `rules` because it runs after this function has
// returned.
db::Selection<std::vector<qint64>> disabledIdsQuery(db::Database& database, qint64 profileId) {
    const auto rules = database.rulesDao().queryProfileDisabledRules(profileId);
    return db::Selection<std::vector<qint64>>(database.worker(), rules.tables(), [rules](db::Connection& c) {
        std::vector<qint64> ids;
        for (const Rule& r : rules.run(c)) ids.push_back(r.id);
        return ids;
    });
}
}  // namespace

ProfileDisabledRuleIds::ProfileDisabledRuleIds(db::Database& database, qint64 profileId)
    : DbList(disabledIdsQuery(database, profileId)), m_database(database), m_profileId(profileId) {}

void ProfileDisabledRuleIds::put(qint64 ruleId) {
    const auto previous = get();
    std::vector<qint64> next = previous;
    // An id already listed keeps its place and is not doubled; a new one goes to the front. The
    // link is written in both cases.
    if (std::find(next.begin(), next.end(), ruleId) == next.end()) next.insert(next.begin(), ruleId);
    setValue(std::move(next));
    write(asVoid(m_database.rulesDao().putDisabledLink(m_profileId, ruleId)), previous, QStringLiteral("rules.disable"));
}

void ProfileDisabledRuleIds::del(qint64 ruleId) {
    const auto previous = get();
    std::vector<qint64> next = previous;
    std::erase(next, ruleId);
    setValue(std::move(next));
    write(asVoid(m_database.rulesDao().delDisabledLink(m_profileId, ruleId)), previous, QStringLiteral("rules.enable"));
}

// ---- proxy groups ------------------------------------------------------------------------

ProxyGroups::ProxyGroups(db::Database& database, qint64 profileId)
    : DbList(database.proxyGroupsDao().query(profileId)), m_database(database), m_profileId(profileId) {}

bool ProxyGroups::put(const ProxyGroup& group) {
    const auto previous = get();
    // This points into `previous`, which stays unchanged, so it remains valid to the end and its
    // distance from the beginning also locates the group in `next`.
    auto existing = std::find_if(previous.begin(), previous.end(), [&](const ProxyGroup& g) { return g.id == group.id; });
    const bool nameTaken = std::any_of(previous.begin(), previous.end(),
                                       [&](const ProxyGroup& g) { return g.name == group.name && g.id != group.id; });
    if (nameTaken) return false;  // names are unique within a profile
    // The icon is recorded by a task of its own, after the name check. A refused group therefore
    // records no icon, while a failed group write does not take the record back.
    if (group.icon && !group.icon->isEmpty()) {
        auto record = m_database.iconRecordsDao().put(*group.icon);
        spawn(std::move(record), QStringLiteral("icon history"));
    }
    std::vector<ProxyGroup> next = previous;
    ProxyGroup stored = group;
    if (existing == previous.end()) {
        // A new group sorts after every stored one. Groups stored without a
        // key sort last, so they get keys first, in the order they are shown.
        std::optional<QString> lastKey;
        for (const auto& g : previous)
            if (g.order && (!lastKey || *g.order > *lastKey)) lastKey = g.order;
        db::Batch batch;
        // If A has a key and B and C have none, B gets a key above A's, C one above B's, and the
        // new group one above C's. A key the new group already brought is left as it is.
        for (auto& g : next) {
            if (g.order) continue;
            g.order = indexing().generateKeyBetween(lastKey, std::nullopt);
            lastKey = g.order;
            batch.upsert(db::toCompanion(g, m_profileId));
        }
        if (!stored.order) stored.order = indexing().generateKeyBetween(lastKey, std::nullopt);
        next.push_back(stored);
        // When older groups received keys, their rows and the new group's go into one batch, and
        // the method ends here. Otherwise the single write further down stores the new group.
        if (!batch.empty()) {
            batch.upsert(db::toCompanion(stored, m_profileId));
            setValue(next);
            write(m_database.commit(std::move(batch)), previous, QStringLiteral("proxyGroups.put"));
            return true;
        }
    } else {
        if (!stored.order) stored.order = existing->order;  // an edit keeps the group's place
        next[std::size_t(existing - previous.begin())] = stored;
    }
    setValue(next);
    // The old name is read from `existing`, since `stored` already carries the new one. A new
    // group has no old name and takes the plain write.
    if (existing != previous.end() && existing->name != group.name) {
        // The member lists, the custom rules' targets and the group change together.
        write(m_database.proxyGroupsDao().rename(m_profileId, stored, existing->name), previous,
              QStringLiteral("proxyGroups.rename"));
    } else {
        const auto row = db::toCompanion(stored, m_profileId);
        write(asVoid(m_database.put(row)), previous, QStringLiteral("proxyGroups.put"));
    }
    return true;
}

void ProxyGroups::del(const QString& name) {
    const auto previous = get();
    std::vector<ProxyGroup> next = previous;
    std::erase_if(next, [&](const ProxyGroup& g) { return g.name == name; });
    setValue(std::move(next));
    // Names are unique only within a profile, so the filter needs the profile id too; the name
    // alone could match another profile's group.
    const auto filter = db::Filter::equals("profile_id", m_profileId) && db::Filter::equals("name", name);
    write(asVoid(m_database.remove("proxy_groups", filter)), previous, QStringLiteral("proxyGroups.del"));
}

void ProxyGroups::order(int oldIndex, int newIndex) {
    const auto previous = get();
    checkIndexes(previous.size(), oldIndex, newIndex);
    std::vector<ProxyGroup> next = previous;
    const int finalIndex = moveElement(next, oldIndex, newIndex);
    setValue(next);
    const QString key = keyAt(next, finalIndex);
    // This copy still carries its former order key; the new one travels beside it as `key`.
    const ProxyGroup moved = next[std::size_t(finalIndex)];
    write(asVoid(m_database.proxyGroupsDao().order(m_profileId, key, moved)), previous, QStringLiteral("proxyGroups.order"));
}

// ---- counters and the collection -----------------------------------------------------------

CountValue::CountValue(const db::Selection<qint64>& query) {
    // The callback holds a plain `this`, so the object must stay at one address while the watch
    // lives.
    m_watch = query.watch([this](const qint64& n) { m_value.set(n); });
}

Scripts& OverwriteLists::scriptsProvider() {
    return m_scripts.getOrMake(Single::scripts, [&] { return std::make_unique<Scripts>(m_database); });
}

RuleList& OverwriteLists::globalRulesProvider() {
    // Two empty values select the rules that are tied to no profile and no scene.
    return m_globalRules.getOrMake(Single::globalRules,
                                   [&] { return std::make_unique<RuleList>(m_database, std::nullopt, std::nullopt); });
}

// Added and custom rules of one profile share its id as key, so they live in separate collections
// and differ by scene.
RuleList& OverwriteLists::profileAddedRulesProvider(qint64 profileId) {
    return m_added.getOrMake(profileId, [&] { return std::make_unique<RuleList>(m_database, profileId, RuleScene::added); });
}

RuleList& OverwriteLists::profileCustomRulesProvider(qint64 profileId) {
    return m_custom.getOrMake(profileId,
                              [&] { return std::make_unique<RuleList>(m_database, profileId, RuleScene::custom); });
}

ProfileDisabledRuleIds& OverwriteLists::profileDisabledRuleIdsProvider(qint64 profileId) {
    return m_disabled.getOrMake(profileId,
                                [&] { return std::make_unique<ProfileDisabledRuleIds>(m_database, profileId); });
}

ProxyGroups& OverwriteLists::proxyGroupsProvider(qint64 profileId) {
    return m_groups.getOrMake(profileId, [&] { return std::make_unique<ProxyGroups>(m_database, profileId); });
}

CountValue& OverwriteLists::customRulesCountProvider(qint64 profileId) {
    return m_customCounts.getOrMake(profileId, [&] {
        return std::make_unique<CountValue>(m_database.rulesDao().profileCustomRulesCount(profileId));
    });
}

CountValue& OverwriteLists::proxyGroupsCountProvider(qint64 profileId) {
    return m_groupCounts.getOrMake(
        profileId, [&] { return std::make_unique<CountValue>(m_database.proxyGroupsDao().count(profileId)); });
}

// Gives the result of a lookup in the current list, not a value that follows later changes.
std::optional<Script> OverwriteLists::scriptProvider(std::optional<qint64> id) {
    return getScript(scriptsProvider().get(), id);
}

// Each collection keyed by profile id needs a line here. Scripts and global rules belong to no
// profile and stay.
void OverwriteLists::release(qint64 profileId) {
    m_added.remove(profileId);
    m_custom.remove(profileId);
    m_disabled.remove(profileId);
    m_groups.remove(profileId);
    m_customCounts.remove(profileId);
    m_groupCounts.remove(profileId);
}

// write() is a template member defined in this source file, so other files cannot instantiate it
// themselves. A list of a new element type needs its own line here.
template class DbList<Script>;
template class DbList<Rule>;
template class DbList<qint64>;
template class DbList<ProxyGroup>;

}  // namespace vantrel
