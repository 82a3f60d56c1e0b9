#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vantrel {

// A list that keeps at most `maxLength` items (0: no bound), dropping the
// oldest first. It has no content equality: holders publish a new instance
// (through a shared_ptr) on every change so that watchers see it.
template <typename T>
class FixedList {
public:
    explicit FixedList(int maxLength, std::vector<T> list = {}) : m_maxLength(maxLength), m_items(std::move(list)) {
        truncate();
    }

    void add(T item) {
        m_items.push_back(std::move(item));
        truncate();
    }
    void clear() { m_items.clear(); }

    // A copy of the items, oldest first.
    std::vector<T> list() const { return m_items; }
    const std::vector<T>& items() const { return m_items; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    int maxLength() const { return m_maxLength; }

    FixedList copyWith() const { return FixedList(m_maxLength, m_items); }

    // A new shared instance with `item` added: what holders publish.
    std::shared_ptr<const FixedList> withAdded(T item) const {
        auto copy = std::make_shared<FixedList>(copyWith());
        copy->add(std::move(item));
        return copy;
    }

private:
    void truncate() {
        if (m_maxLength != 0 && m_items.size() > std::size_t(m_maxLength))
            m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_items.size() - std::size_t(m_maxLength)));
    }

    int m_maxLength;
    std::vector<T> m_items;
};

template <typename T>
using SharedFixedList = std::shared_ptr<const FixedList<T>>;

}  // namespace vantrel
