#include "network/cancel_token.h"

namespace vantrel {

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel() {
    if (m_state->cancelled) return;
    m_state->cancelled = true;
    // Kept alive: a listener may drop the last other copy of the token.
    const auto state = m_state;
    state->listeners.notify();
}

bool CancelToken::isCancelled() const { return m_state->cancelled; }

Subscription CancelToken::onCancel(std::function<void()> onCancel) const {
    if (m_state->cancelled) {
        onCancel();
        return {};
    }
    return m_state->listeners.add(std::move(onCancel));
}

}  // namespace vantrel
