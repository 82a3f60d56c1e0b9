#pragma once

#include <functional>
#include <memory>

#include "state/observable.h"

namespace vantrel {

// Lets the owner of work abandon it. Copies share one state: cancelling any
// copy cancels them all. Cancelling twice is harmless.
class CancelToken {
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;

    // Runs `onCancel` once when the token is cancelled, or at once when it
    // already is; the handle stops that.
    Subscription onCancel(std::function<void()> onCancel) const;

    bool operator==(const CancelToken& other) const { return m_state == other.m_state; }

private:
    struct State {
        bool cancelled = false;
        ListenerList<> listeners;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace vantrel
