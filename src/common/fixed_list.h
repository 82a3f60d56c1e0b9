#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace vantrel {

// A list that keeps at most `maxLength` items (0: no bound), dropping the
// oldest first. It has no content equality: holders publish a new instance
// (through a shared_ptr) on every change so that watchers see it.
//
// Instances are views of a shared, append-only buffer, so adding an item and
// publishing the result costs O(1) (amortised) however long the list is. An
// item once written is never changed or moved, so every instance keeps
// showing exactly its own items; a buffer that is full, or whose end another
// instance took already, is replaced by a fresh one holding a copy of the
// newest items. A buffer grows to hold up to twice the bound, so that copy
// happens once every `maxLength` additions.
template <typename T>
class FixedList {
public:
    explicit FixedList(int maxLength, std::vector<T> list = {}) : m_maxLength(maxLength) {
        truncate(list);
        const std::size_t count = list.size();
        // A list given as storage becomes the buffer when it has room to grow.
        if (list.capacity() >= capacityFor(count)) {
            m_buffer = std::make_shared<Buffer>(Buffer{std::move(list)});
        } else {
            m_buffer = makeBuffer(capacityFor(count));
            for (T& item : list) m_buffer->items.push_back(std::move(item));
        }
        m_end = count;
    }

    void add(T item) {
        if (!canAppend()) rebuffer();
        m_buffer->items.push_back(std::move(item));
        ++m_end;
        if (m_maxLength != 0 && m_end - m_begin > std::size_t(m_maxLength)) ++m_begin;
    }
    void clear() {
        m_buffer = makeBuffer(capacityFor(0));
        m_begin = m_end = 0;
    }

    // A copy of the items, oldest first.
    std::vector<T> list() const { return std::vector<T>(items().begin(), items().end()); }
    // The items, oldest first, as they are in this instance; later changes to
    // other instances never show in it.
    std::span<const T> items() const { return std::span<const T>(m_buffer->items.data() + m_begin, m_end - m_begin); }
    const T& operator[](std::size_t i) const { return m_buffer->items[m_begin + i]; }
    std::size_t size() const { return m_end - m_begin; }
    bool empty() const { return m_end == m_begin; }
    int maxLength() const { return m_maxLength; }

    // The same items in a new instance; it shares the buffer until one of
    // the two adds.
    FixedList copyWith() const { return *this; }

    // A new shared instance with `item` added: what holders publish.
    std::shared_ptr<const FixedList> withAdded(T item) const {
        auto next = std::make_shared<FixedList>(*this);
        next->add(std::move(item));
        return next;
    }

private:
    // Items are only ever appended, and never beyond the reserved capacity,
    // so their addresses stay put for every instance that shows them.
    struct Buffer {
        std::vector<T> items;
    };

    static std::shared_ptr<Buffer> makeBuffer(std::size_t capacity) {
        auto buffer = std::make_shared<Buffer>();
        buffer->items.reserve(capacity);
        return buffer;
    }

    // Room for twice the items, up to twice the bound: a list that never
    // fills does not hold memory for the bound from the start.
    std::size_t capacityFor(std::size_t count) const {
        const std::size_t grown = std::max<std::size_t>(2 * count, 16);
        if (m_maxLength != 0) return std::min(grown, 2 * std::size_t(m_maxLength));
        return grown;
    }

    // This instance owns the buffer's end, and the buffer has room left.
    bool canAppend() const {
        const auto& items = m_buffer->items;
        return m_end == items.size() && items.size() < items.capacity();
    }

    // A fresh buffer with this instance's items, keeping the newest that fit.
    void rebuffer() {
        std::size_t from = m_begin;
        if (m_maxLength != 0 && m_end - from >= std::size_t(m_maxLength)) from = m_end - std::size_t(m_maxLength) + 1;
        auto fresh = makeBuffer(capacityFor(m_end - from + 1));
        fresh->items.insert(fresh->items.end(), m_buffer->items.begin() + std::ptrdiff_t(from),
                            m_buffer->items.begin() + std::ptrdiff_t(m_end));
        m_buffer = std::move(fresh);
        m_end -= from;
        m_begin = 0;
    }

    void truncate(std::vector<T>& list) const {
        if (m_maxLength != 0 && list.size() > std::size_t(m_maxLength))
            list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - std::size_t(m_maxLength)));
    }

    int m_maxLength;
    std::shared_ptr<Buffer> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

template <typename T>
using SharedFixedList = std::shared_ptr<const FixedList<T>>;

}  // namespace vantrel
