#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "state/cell.h"

namespace vantrel {

// A value derived from other observables. It recomputes after any of them
// changed and notifies its own listeners only when the result differs.
template <typename T>
class Computed : public Readable<T> {
public:
    using typename Readable<T>::Listener;

    Computed(std::function<T()> compute, std::vector<const Observable*> sources)
        : m_compute(std::move(compute)), m_value(m_compute()) {
        for (const Observable* source : sources) m_sources += source->listenChanges([this] { recompute(); });
    }
    Computed(std::function<T()> compute, std::initializer_list<const Observable*> sources)
        : Computed(std::move(compute), std::vector<const Observable*>(sources)) {}
    Computed(const Computed&) = delete;
    Computed& operator=(const Computed&) = delete;

    const T& get() const override { return m_value.get(); }
    const T& operator()() const { return m_value.get(); }
    Subscription listen(Listener listener, bool fireImmediately = false) const override {
        return m_value.listen(std::move(listener), fireImmediately);
    }

    void recompute() { m_value.set(m_compute()); }

private:
    std::function<T()> m_compute;
    Cell<T> m_value;
    Subscriptions m_sources;
};

}  // namespace vantrel
