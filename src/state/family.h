#pragma once

#include <functional>
#include <map>
#include <memory>

#include "state/cell.h"

namespace vantrel {

// A cell per key, each made on first use from the factory.
template <typename K, typename T>
class Family {
public:
    explicit Family(std::function<T(const K&)> initial = [](const K&) { return T{}; }) : m_initial(std::move(initial)) {}

    Cell<T>& operator()(const K& key) {
        auto it = m_cells.find(key);
        if (it == m_cells.end()) it = m_cells.emplace(key, std::make_unique<Cell<T>>(m_initial(key))).first;
        return *it->second;
    }
    bool contains(const K& key) const { return m_cells.count(key) != 0; }
    // Drops a member; its listeners' subscriptions become inert.
    void remove(const K& key) { m_cells.erase(key); }
    std::size_t size() const { return m_cells.size(); }

private:
    std::function<T(const K&)> m_initial;
    std::map<K, std::unique_ptr<Cell<T>>> m_cells;
};

}  // namespace vantrel

#include "state/computed.h"

namespace vantrel {

// A computed value per key, each made on first use by `make(key)`.
template <typename K, typename T>
class ComputedFamily {
public:
    using Maker = std::function<std::unique_ptr<Computed<T>>(const K&)>;
    explicit ComputedFamily(Maker make) : m_make(std::move(make)) {}

    Computed<T>& operator()(const K& key) {
        auto it = m_members.find(key);
        if (it == m_members.end()) it = m_members.emplace(key, m_make(key)).first;
        return *it->second;
    }
    void remove(const K& key) { m_members.erase(key); }

private:
    Maker m_make;
    std::map<K, std::unique_ptr<Computed<T>>> m_members;
};

}  // namespace vantrel
