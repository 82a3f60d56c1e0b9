#pragma once

#include <vector>

#include "database/database.h"
#include "models/profile.h"
#include "providers/with_rollback.h"
#include "state/cell.h"

namespace vantrel {

// The profiles in stored order: changed in memory first (views follow at
// once), then written; a failed write puts the previous list back. A delivery
// of the database's watch replaces the list with what is stored, unless a
// write is still on its way.
class Profiles : public Readable<std::vector<Profile>> {
public:
    explicit Profiles(db::Database& database);
    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;

    const std::vector<Profile>& get() const override { return m_state.get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        return m_state.listen(std::move(listener), fireImmediately);
    }

    // Makes the label unique, replaces the profile of the same id in place or
    // puts a new one first, and stores it.
    void put(const Profile& profile);
    // Gone from the list at once; the future says whether the row went too
    // (false: the write failed and the list was put back).
    QFuture<bool> del(qint64 id);
    // Rebuilds the profile of that id; nothing happens when there is none.
    void updateProfile(qint64 id, const std::function<Profile(const Profile&)>& builder);
    // The list as given, stored with the positions 0, 1, 2 …
    void setAndReorder(const std::vector<Profile>& profiles);

private:
    void rollback(std::vector<Profile> previous) { m_state.set(std::move(previous)); }

    std::function<void(std::vector<Profile>)> rollbackFn();

    db::Database& m_database;
    Cell<std::vector<Profile>> m_state;
    PendingWrites m_pending;
    Subscription m_watch;
    // A write that ends after the list is gone must not touch it.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
