#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "state/cell.h"

namespace vantrel {

// A value derived from other observables. It recomputes after any of them
// changed and notifies its own listeners only when the result differs.
//
// Made with `AutoDispose`, it watches its sources only while it is watched
// itself, so an unwatched one holds no family member alive; read unwatched,
// it computes afresh. Its sources are then named by a function, because the
// family members among them may have been released and made anew meanwhile.
template <typename T>
class Computed : public Readable<T> {
public:
    using typename Readable<T>::Listener;
    using Sources = std::function<std::vector<const Observable*>()>;
    struct AutoDispose {};

    Computed(std::function<T()> compute, std::vector<const Observable*> sources)
        : m_compute(std::move(compute)), m_value(m_compute()) {
        for (const Observable* source : sources) m_sources += source->listenChanges([this] { refresh(); });
    }
    Computed(std::function<T()> compute, std::initializer_list<const Observable*> sources)
        : Computed(std::move(compute), std::vector<const Observable*>(sources)) {}
    Computed(AutoDispose, std::function<T()> compute, Sources sources)
        : m_compute(std::move(compute)), m_lazySources(std::move(sources)) {
        m_value.setOnUnwatched([this] {
            m_attached = false;
            m_sources.clear();
        });
    }
    Computed(const Computed&) = delete;
    Computed& operator=(const Computed&) = delete;

    const T& get() const override {
        if (m_lazySources && !m_attached) refresh();  // nobody listens: nobody is told
        return m_value.get();
    }
    const T& operator()() const { return get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        if (m_lazySources && !m_attached) attach();
        return m_value.listen(std::move(listener), fireImmediately);
    }

    void recompute() { refresh(); }
    // Runs `callback` whenever the last listener goes; it may destroy this value.
    void setOnUnwatched(std::function<void()> callback) {
        if (!m_lazySources) {
            m_value.setOnUnwatched(std::move(callback));
            return;
        }
        m_value.setOnUnwatched([this, callback = std::move(callback)] {
            m_attached = false;
            m_sources.clear();
            callback();
        });
    }
    std::size_t listenerCount() const { return m_value.listenerCount(); }

private:
    void refresh() const { m_value.set(m_compute()); }
    void attach() const {
        m_attached = true;
        refresh();
        for (const Observable* source : m_lazySources()) m_sources += source->listenChanges([this] { refresh(); });
    }

    std::function<T()> m_compute;
    mutable Cell<T> m_value;
    mutable Subscriptions m_sources;
    Sources m_lazySources;
    mutable bool m_attached = false;
};

}  // namespace vantrel
