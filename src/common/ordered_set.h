#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace vantrel {

// A set that keeps insertion order (stored sets are written back in the order
// they were read) and compares by content, whatever the order.
template <typename T>
class OrderedSet {
public:
    using key_type = T;
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& item : items) insert(item);
    }
    template <typename It>
    OrderedSet(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    bool contains(const T& item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
    std::size_t count(const T& item) const { return contains(item) ? 1 : 0; }

    // False when the item was there already.
    bool insert(const T& item) {
        if (contains(item)) return false;
        m_items.push_back(item);
        return true;
    }
    std::size_t erase(const T& item) {
        auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it == m_items.end()) return 0;
        m_items.erase(it);
        return 1;
    }
    void clear() { m_items.clear(); }
    const std::vector<T>& items() const { return m_items; }

    friend bool operator==(const OrderedSet& a, const OrderedSet& b) {
        if (a.size() != b.size()) return false;
        return std::all_of(a.begin(), a.end(), [&](const T& item) { return b.contains(item); });
    }

private:
    std::vector<T> m_items;
};

}  // namespace vantrel
