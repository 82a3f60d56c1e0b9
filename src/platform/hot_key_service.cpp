/*
 * Keeps hot-key registrations in memory and runs a handler when press() is given its combination.
 * The coroutines do their work without suspending.
 */
#include "platform/hot_key_service.h"

#include "errors/errors.h"

namespace vantrel {

QCoro::Task<> RecordingHotKeyService::registerHotKey(Registration registration) {
    // Checked before storing, so a refused key leaves no registration; the message shows it in
    // hexadecimal.
    if (m_refused.count(registration.key))
        throw AppError(QStringLiteral("hot key %1 is taken").arg(registration.key, 0, 16));
    m_registrations.push_back(std::move(registration));
    co_return;
}

QCoro::Task<> RecordingHotKeyService::unregisterAll() {
    m_registrations.clear();
    ++m_unregisterCount;
    co_return;
}

bool RecordingHotKeyService::press(qint64 key, const std::set<KeyboardModifier>& modifiers) {
    for (const auto& r : m_registrations) {
        // The modifiers must match exactly, with none extra; among duplicates the earliest
        // registration wins.
        if (r.key == key && r.modifiers == modifiers) {
            const auto handler = r.onKeyDown;  // a copy: the handler may re-register
            handler();
            return true;
        }
    }
    return false;
}

// Windows builds take the one in windows/.
#ifndef Q_OS_WIN
HotKeyService& hotKeyService() {
    static RecordingHotKeyService instance;
    return instance;
}
#endif

}  // namespace vantrel
