#pragma once

#include <functional>
#include <utility>

#include "state/observable.h"

namespace vantrel {

// One piece of shared state. A new value is stored and its listeners told only
// when it differs from the current one under T's equality: records compare by
// content; values compared by identity (bounded lists, raw lists) are held
// through std::shared_ptr, so every new instance notifies. A NaN never equals
// anything, so it always notifies.
template <typename T>
class Cell : public Readable<T> {
public:
    using typename Readable<T>::Listener;

    explicit Cell(T initial = T{}) : m_value(std::move(initial)) {}
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    const T& get() const override { return m_value; }
    const T& operator()() const { return m_value; }

    // Stores `value` unless it equals the current one; true when it changed.
    bool set(T value) {
        if (value == m_value) return false;
        T previous = std::exchange(m_value, std::move(value));
        m_listeners.notify(previous, m_value);
        return true;
    }

    // set(builder(current)).
    template <typename F>
    bool update(F&& builder) {
        return set(std::forward<F>(builder)(std::as_const(m_value)));
    }

    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        if (fireImmediately) listener(m_value, m_value);
        return m_listeners.add(std::move(listener));
    }

    std::size_t listenerCount() const { return m_listeners.size(); }
    // Runs `callback` whenever the last listener goes; it may destroy this cell.
    void setOnUnwatched(std::function<void()> callback) { m_listeners.setOnEmpty(std::move(callback)); }

private:
    T m_value;
    mutable ListenerList<T, T> m_listeners;
};

}  // namespace vantrel
