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
