/*
 * Keeps key-value pairs in a vector, so iteration follows insertion order and a lookup is a linear
 * scan that needs only == on the keys. Inserting searches first and appends only a key that was
 * not found, which keeps keys unique; equality relies on this. The cost of a lookup grows with the
 * size, so it suits small maps.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vantrel {

// A map that keeps its keys in insertion order (stored maps are written back in
// the order they were read) and compares by content, whatever the order.
template <typename K, typename V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    OrderedMap() = default;
    // A repeated key keeps its first place and takes the last value: {a:1, b:2, a:3} becomes a:3,
    // b:2.
    OrderedMap(std::initializer_list<value_type> items) {
        for (const auto& [k, v] : items) insert_or_assign(k, v);
    }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    // These iterators give access to the key too; changing it to one already present would break
    // uniqueness.
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    const_iterator find(const K& key) const {
        return std::find_if(m_items.begin(), m_items.end(), [&](const value_type& p) { return p.first == key; });
    }
    iterator find(const K& key) {
        return std::find_if(m_items.begin(), m_items.end(), [&](const value_type& p) { return p.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    std::size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    // Overwrites in place (the key keeps its position) or appends.
    void insert_or_assign(const K& key, V value) {
        if (auto it = find(key); it != end()) it->second = std::move(value);
        else m_items.emplace_back(key, std::move(value));
    }
    // Reading a missing key adds it with a default value. The reference lasts only until the next
    // append or erase, which may move the items.
    V& operator[](const K& key) {
        if (auto it = find(key); it != end()) return it->second;
        m_items.emplace_back(key, V{});
        return m_items.back().second;
    }
    // Null when the key is missing; otherwise a pointer into the vector, valid until the map next
    // changes its size.
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    // Returns a copy, and unlike operator[] never adds the key.
    V value(const K& key, V fallback = V{}) const {
        auto it = find(key);
        return it == end() ? fallback : it->second;
    }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        // Later entries move down by one, so their order stays but iterators to them become
        // invalid.
        m_items.erase(it);
        return true;
    }
    void clear() { m_items.clear(); }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(m_items.size());
        for (const auto& p : m_items) out.push_back(p.first);
        return out;
    }

    // With equal sizes and unique keys on both sides, finding each of a's entries in b is enough;
    // no second pass is needed.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [k, v] : a) {
            const V* other = b.get(k);
            if (!other || !(*other == v)) return false;
        }
        return true;
    }

private:
    std::vector<value_type> m_items;
};

}  // namespace vantrel
