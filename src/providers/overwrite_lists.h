#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "database/database.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/script.h"
#include "providers/with_rollback.h"
#include "state/cell.h"
#include "state/family.h"

namespace vantrel {

enum class LoadState { loading, loaded, failed };

// A list kept in step with a watched database query. Operations change the
// list in memory first and write behind it; a failed write puts the list back.
template <typename T>
class DbList : public Readable<std::vector<T>> {
public:
    using typename Readable<std::vector<T>>::Listener;

    explicit DbList(const db::Selection<std::vector<T>>& query) {
        m_watch = query.watch(
            [this](const std::vector<T>& stored) {
                if (m_pending.any()) return;
                setValue(stored);
            },
            [this](const QString&) { setLoad(LoadState::failed); });
    }
    DbList(const DbList&) = delete;
    DbList& operator=(const DbList&) = delete;
    virtual ~DbList() = default;

    const std::vector<T>& get() const override { return m_value; }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        if (fireImmediately) listener(m_value, m_value);
        return m_listeners.add(std::move(listener));
    }
    LoadState loadState() const { return m_load; }
    // Runs `callback` whenever the last watcher goes; it may destroy this list.
    void setOnUnwatched(std::function<void()> callback) { m_listeners.setOnEmpty(std::move(callback)); }

protected:
    // The loaded list becomes `value` (as an operation's result or a rollback).
    void setValue(std::vector<T> value) {
        // An empty first read leaves the value as it was; the end of loading
        // must reach the watchers all the same.
        const bool loadChanged = m_load != LoadState::loaded;
        m_load = LoadState::loaded;
        if (value == m_value && !loadChanged) return;
        const std::vector<T> previous = std::exchange(m_value, std::move(value));
        m_listeners.notify(previous, m_value);
    }
    void write(QCoro::Task<> task, std::vector<T> previous, const QString& title);

private:
    void setLoad(LoadState load) {
        if (load == m_load) return;
        m_load = load;
        m_listeners.notify(m_value, m_value);
    }

    // Not a Cell: a change of the load state alone must notify too.
    std::vector<T> m_value;
    mutable ListenerList<std::vector<T>, std::vector<T>> m_listeners;
    LoadState m_load = LoadState::loading;
    PendingWrites m_pending;
    Subscription m_watch;
    // A write that ends after the list is gone must not touch it.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

class Scripts : public DbList<Script> {
public:
    explicit Scripts(db::Database& database);
    void put(const Script& script);
    void del(qint64 id);
    bool isExits(const QString& label) const;

private:
    db::Database& m_database;
};

// One list of rules: the global ones, or a profile's added or custom ones.
class RuleList : public DbList<Rule> {
public:
    RuleList(db::Database& database, std::optional<qint64> profileId, std::optional<RuleScene> scene);
    // Keyed before the first rule unless it has a key; replaces the rule of the same id or goes first.
    void put(const Rule& rule);
    // Deletes the rules themselves, with their links.
    void delAll(const std::set<qint64>& ruleIds);
    // Moves the rule at `oldIndex` to the drop position `newIndex` (counted before the removal).
    // Raises when no key fits between the new neighbours; nothing is written then.
    void order(int oldIndex, int newIndex);

private:
    db::Database& m_database;
    std::optional<qint64> m_profileId;
    std::optional<RuleScene> m_scene;
};

class ProfileDisabledRuleIds : public DbList<qint64> {
public:
    ProfileDisabledRuleIds(db::Database& database, qint64 profileId);
    void put(qint64 ruleId);
    void del(qint64 ruleId);

private:
    db::Database& m_database;
    qint64 m_profileId;
};

class ProxyGroups : public DbList<ProxyGroup> {
public:
    ProxyGroups(db::Database& database, qint64 profileId);
    // False when a new group's name, or a renamed group's new name, is taken.
    bool put(const ProxyGroup& group);
    void del(const QString& name);
    void order(int oldIndex, int newIndex);

private:
    db::Database& m_database;
    qint64 m_profileId;
};

// A number kept in step with a watched count; -1 until the first count arrives.
class CountValue : public Readable<qint64> {
public:
    explicit CountValue(const db::Selection<qint64>& query);
    const qint64& get() const override { return m_value.get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        return m_value.listen(std::move(listener), fireImmediately);
    }
    void setOnUnwatched(std::function<void()> callback) { m_value.setOnUnwatched(std::move(callback)); }

private:
    Cell<qint64> m_value{-1};
    Subscription m_watch;
};

// The overwrite lists, made when first asked for and dropped, with their
// watch queries, when their last watcher goes. A profile's lists also go with
// the profile.
class OverwriteLists {
public:
    explicit OverwriteLists(db::Database& database) : m_database(database) {}

    Scripts& scriptsProvider();
    RuleList& globalRulesProvider();
    RuleList& profileAddedRulesProvider(qint64 profileId);
    RuleList& profileCustomRulesProvider(qint64 profileId);
    ProfileDisabledRuleIds& profileDisabledRuleIdsProvider(qint64 profileId);
    ProxyGroups& proxyGroupsProvider(qint64 profileId);
    CountValue& customRulesCountProvider(qint64 profileId);
    CountValue& proxyGroupsCountProvider(qint64 profileId);
    // The script of that id once the scripts have loaded; none without an id.
    std::optional<Script> scriptProvider(std::optional<qint64> id);

    // Drops the profile's lists and counters, watched or not.
    void release(qint64 profileId);

private:
    // The scripts and the global rules are one list each: a family of one key.
    enum class Single { scripts, globalRules };

    db::Database& m_database;
    FamilyMembers<Single, Scripts> m_scripts;
    FamilyMembers<Single, RuleList> m_globalRules;
    FamilyMembers<qint64, RuleList> m_added;
    FamilyMembers<qint64, RuleList> m_custom;
    FamilyMembers<qint64, ProfileDisabledRuleIds> m_disabled;
    FamilyMembers<qint64, ProxyGroups> m_groups;
    FamilyMembers<qint64, CountValue> m_customCounts;
    FamilyMembers<qint64, CountValue> m_groupCounts;
};

}  // namespace vantrel
