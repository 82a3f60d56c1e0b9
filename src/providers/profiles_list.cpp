/*
 * Each operation here follows one path: copy the current list, put the changed list into
 * `m_state`, start the database write through `m_pending`, and hand that write to `withRollback`
 * with the copy and `rollbackFn()`. The copy has to be taken before `m_state.set`, or a failed
 * write would have nothing older to return to. Deliveries from the database's watch reach the same
 * `m_state`.
 */
#include "providers/profiles_list.h"

#include "common/collection_ext.h"
#include "providers/with_rollback.h"

namespace vantrel {

Profiles::Profiles(db::Database& database) : m_database(database) {
    m_watch = m_database.profilesDao().query().watch(
        [this](const std::vector<Profile>& stored) {
            // A delivery made during a write may predate it and would briefly undo the change
            // already shown.
            if (!m_pending.any()) m_state.set(stored);
        },
                                                      [](const QString& error) {
                                                          // A failing watch is only logged; the list keeps its
                                                          // last value.
                                                          appLog(QStringLiteral("profiles: ") + error, LogLevel::warning);
                                                      });
}

std::function<void(std::vector<Profile>)> Profiles::rollbackFn() {
    std::weak_ptr<int> alive = m_lifetime;
    // The callback holds a weak reference, so it doesn't prolong the lifetime token; once the list
    // is destroyed, `lock()` gives null and `this` stays untouched.
    return [this, alive](std::vector<Profile> previous) {
        if (alive.lock()) rollback(std::move(previous));
    };
}

void Profiles::put(const Profile& profile) {
    const std::vector<Profile> previous = m_state.get();
    const Profile labelled = optimizeLabel(previous, profile);
    m_state.set(copyAndPut(previous, labelled, [&](const Profile& p) { return p.id == labelled.id; }));
    const auto row = db::toCompanion(labelled);
    withRollback<std::vector<Profile>>(m_pending.track(asVoid(m_database.put(row))), rollbackFn(), previous,
                                       QStringLiteral("profiles.put"));
}

QFuture<bool> Profiles::del(qint64 id) {
    const std::vector<Profile> previous = m_state.get();
    std::vector<Profile> next = previous;
    // With an unknown id the list stays equal, yet the row's removal is still requested.
    std::erase_if(next, [&](const Profile& p) { return p.id == id; });
    m_state.set(std::move(next));
    return withRollback<std::vector<Profile>>(m_pending.track(asVoid(m_database.profilesDao().remove(id))), rollbackFn(),
                                       previous, QStringLiteral("profiles.del"));
}

void Profiles::updateProfile(qint64 id, const std::function<Profile(const Profile&)>& builder) {
    const std::vector<Profile> previous = m_state.get();
    auto it = std::find_if(previous.begin(), previous.end(), [&](const Profile& p) { return p.id == id; });
    if (it == previous.end()) return;
    std::vector<Profile> next = previous;
    const Profile built = builder(*it);
    // `it` points into `previous`; its offset fits `next` because that is an unchanged copy.
    next[std::size_t(it - previous.begin())] = built;
    m_state.set(std::move(next));
    const auto row = db::toCompanion(built);
    withRollback<std::vector<Profile>>(m_pending.track(asVoid(m_database.put(row))), rollbackFn(), previous,
                                       QStringLiteral("profiles.update"));
}

void Profiles::setAndReorder(const std::vector<Profile>& profiles) {
    const std::vector<Profile> previous = m_state.get();
    // The list holds the positions it writes: a later put of one of these
    // profiles must not store its old position again.
    std::vector<Profile> reordered = profiles;
    for (std::size_t i = 0; i < reordered.size(); ++i) reordered[i].order = int(i);
    m_state.set(reordered);
    // Moving is fine here: `m_state` received its own copy just before.
    withRollback<std::vector<Profile>>(m_pending.track(m_database.profilesDao().setAll(std::move(reordered))),
                                       rollbackFn(), previous, QStringLiteral("profiles.reorder"));
}

}  // namespace vantrel
