#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel {

// Handle of one listener: the listener stays registered exactly as long as the
// handle lives (or until reset), so no listener outlives its owner. It may
// outlive the observable it listens to.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}  // NOLINT
    Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(m_cancel, {})) cancel();
    }
    bool active() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// Several subscriptions owned together.
class Subscriptions {
public:
    Subscriptions& operator+=(Subscription s) {
        m_items.push_back(std::move(s));
        return *this;
    }
    void clear() { m_items.clear(); }

private:
    std::vector<Subscription> m_items;
};

// The listener list behind every observable value. Listeners run in the order
// they were added; one removed while a notification runs is not called again.
template <typename... Args>
class ListenerList {
public:
    using Listener = std::function<void(const Args&...)>;

    Subscription add(Listener listener) {
        const std::uint64_t id = m_shared->nextId++;
        m_shared->entries.push_back({id, std::make_shared<Slot>(Slot{std::move(listener)})});
        std::weak_ptr<Shared> weak = m_shared;
        return Subscription([weak, id] {
            if (auto shared = weak.lock()) {
                auto& entries = shared->entries;
                for (auto it = entries.begin(); it != entries.end(); ++it) {
                    if (it->id == id) {
                        // A running notification skips it; a listener cancelled
                        // while it runs is not destroyed under itself.
                        it->slot->active = false;
                        entries.erase(it);
                        // A copy: the callback may destroy the list's owner.
                        if (entries.empty() && shared->onEmpty) std::function<void()>(shared->onEmpty)();
                        break;
                    }
                }
            }
        });
    }

    // Runs `onEmpty` whenever the last listener goes. It may destroy the owner
    // of this list, even from inside one of its notifications: every listener
    // is gone by then, so the notification calls nobody else.
    void setOnEmpty(std::function<void()> onEmpty) { m_shared->onEmpty = std::move(onEmpty); }

    void notify(const Args&... args) const {
        // A copy: listeners may add or remove listeners while this runs.
        const auto entries = m_shared->entries;
        for (const auto& entry : entries) {
            if (entry.slot->active && entry.slot->listener) entry.slot->listener(args...);
        }
    }

    std::size_t size() const { return m_shared->entries.size(); }

private:
    struct Slot {
        Listener listener;
        bool active = true;
    };
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Slot> slot;
    };
    struct Shared {
        std::uint64_t nextId = 0;
        std::vector<Entry> entries;
        std::function<void()> onEmpty;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// Anything a computed value can depend on.
class Observable {
public:
    virtual ~Observable() = default;
    // Runs `onChange` after every change that was notified.
    virtual Subscription listenChanges(std::function<void()> onChange) const = 0;
};

// A value that can be read and watched.
template <typename T>
class Readable : public Observable {
public:
    using Listener = std::function<void(const T& previous, const T& next)>;

    virtual const T& get() const = 0;
    // Runs `listener(previous, next)` after every notified change; with
    // `fireImmediately` also once now with the current value as both.
    virtual Subscription listen(Listener listener, bool fireImmediately = false) const = 0;

    Subscription listenChanges(std::function<void()> onChange) const override {
        return listen([onChange = std::move(onChange)](const T&, const T&) { onChange(); });
    }
};

}  // namespace vantrel
