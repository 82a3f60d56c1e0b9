/*
 * Passes the core's unasked reports on in two steps: sendEvent queues a copy of the event, and
 * dispatch later decodes its data by type and calls the listeners in turn. Listeners are held as
 * bare pointers that are not deleted here, so each must be removed before it dies. The list has to
 * stay unchanged while dispatch walks it; two flags shared with the add and remove methods detect
 * a change.
 */
#include "core/core_event_manager.h"

#include <algorithm>

#include "errors/errors.h"
#include "providers/global_state.h"

namespace vantrel {

void CoreEventListener::onLog(const Log& log) {
    if (log.logLevel == LogLevel::error) globalState().showNotifier(log.payload);
}

void CoreEventManager::sendEvent(const CoreEvent& event) {
    // The event is captured by value, since the caller's reference may be gone when the event loop
    // runs the call.
    QMetaObject::invokeMethod(this, [this, event] { dispatch(event); }, Qt::QueuedConnection);
}

void CoreEventManager::addListener(CoreEventListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    m_listeners.push_back(listener);
    if (m_dispatching) m_listenersChanged = true;
}

void CoreEventManager::removeListener(CoreEventListener* listener) {
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    m_listeners.erase(it);
    if (m_dispatching) m_listenersChanged = true;
}

void CoreEventManager::dispatch(const CoreEvent& event) {
    m_dispatching = true;
    m_listenersChanged = false;
    try {
        for (std::size_t i = 0; i < m_listeners.size(); ++i) {
            CoreEventListener* listener = m_listeners[i];
            switch (event.type) {
            case CoreEventType::log:
                listener->onLog(Log::fromJson(event.data));
                break;
            case CoreEventType::delay:
                listener->onDelay(Delay::fromJson(event.data));
                break;
            case CoreEventType::request:
                listener->onRequest(TrackerInfo::fromJson(event.data));
                break;
            case CoreEventType::loaded:
                listener->onLoaded(fromJsonValue<QString>(event.data));
                break;
            case CoreEventType::crash:
                listener->onCrash(fromJsonValue<QString>(event.data));
                break;
            }
            // A listener list changed under the dispatch is a programming error.
            if (m_listenersChanged) throw AppError(QStringLiteral("Core event listeners changed during a dispatch"));
        }
    } catch (const std::exception& e) {
        // A failed decode, a listener's exception and a changed list all end here: later listeners
        // miss this event, but following events are dispatched as usual.
        appLog(QStringLiteral("Core event %1 dropped: %2").arg(enumName(event.type), errorText(e)), LogLevel::error);
    }
    m_dispatching = false;
}

CoreEventManager& coreEventManager() {
    static CoreEventManager* instance = new CoreEventManager();  // lives for the process
    return *instance;
}

}  // namespace vantrel
