#pragma once

#include <functional>
#include <map>
#include <memory>

#include "state/cell.h"
#include "state/computed.h"

namespace vantrel {

// The members of a family, keyed, and the release of one when its last
// watcher goes. A member that was never watched stays until it is watched
// and let go (so a flag set before its view shows is still there for it).
// Subscriptions may outlive the family: a late release finds it gone.
template <typename K, typename Member>
class FamilyMembers {
public:
    template <typename Make>
    Member& getOrMake(const K& key, Make&& make) {
        auto it = m_state->members.find(key);
        if (it != m_state->members.end()) return *it->second;
        std::unique_ptr<Member> member = std::forward<Make>(make)();
        Member* raw = member.get();
        std::weak_ptr<State> weak = m_state;
        raw->setOnUnwatched([weak, key, raw] {
            if (auto state = weak.lock()) state->release(key, raw);
        });
        return *m_state->members.emplace(key, std::move(member)).first->second;
    }
    bool contains(const K& key) const { return m_state->members.count(key) != 0; }
    void remove(const K& key) {
        auto it = m_state->members.find(key);
        if (it != m_state->members.end()) m_state->release(key, it->second.get());
    }
    std::size_t size() const { return m_state->members.size(); }

private:
    struct State {
        std::map<K, std::unique_ptr<Member>> members;
        void release(const K& key, const Member* member) {
            auto it = members.find(key);
            if (it == members.end() || it->second.get() != member) return;
            // Out of the map before it dies: its end may release other members.
            std::unique_ptr<Member> released = std::move(it->second);
            members.erase(it);
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A cell per key, each made on first use from the factory and released when
// its last watcher goes; read again, it starts from the factory's value.
template <typename K, typename T>
class Family {
public:
    explicit Family(std::function<T(const K&)> initial = [](const K&) { return T{}; }) : m_initial(std::move(initial)) {}

    Cell<T>& operator()(const K& key) {
        return m_members.getOrMake(key, [&] { return std::make_unique<Cell<T>>(m_initial(key)); });
    }
    bool contains(const K& key) const { return m_members.contains(key); }
    // Drops a member; its listeners' subscriptions become inert.
    void remove(const K& key) { m_members.remove(key); }
    std::size_t size() const { return m_members.size(); }

private:
    std::function<T(const K&)> m_initial;
    FamilyMembers<K, Cell<T>> m_members;
};

// A computed value per key, each made on first use by `make(key)` and
// released, with its own watch on its sources, when its last watcher goes.
template <typename K, typename T>
class ComputedFamily {
public:
    using Maker = std::function<std::unique_ptr<Computed<T>>(const K&)>;
    explicit ComputedFamily(Maker make) : m_make(std::move(make)) {}

    Computed<T>& operator()(const K& key) {
        return m_members.getOrMake(key, [&] { return m_make(key); });
    }
    bool contains(const K& key) const { return m_members.contains(key); }
    void remove(const K& key) { m_members.remove(key); }
    std::size_t size() const { return m_members.size(); }

private:
    Maker m_make;
    FamilyMembers<K, Computed<T>> m_members;
};

}  // namespace vantrel
