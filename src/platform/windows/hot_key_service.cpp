// System-wide hot keys through RegisterHotKey; presses reach the interface
// thread as queued calls.
#include "platform/hot_key_service.h"

#include <QCoreApplication>
#include <QObject>

#include "errors/errors.h"
#include "win32/error.h"
#include "win32/hot_keys.h"

namespace vantrel {

namespace {

class SystemHotKeyService : public HotKeyService {
public:
    QCoro::Task<> registerHotKey(Registration registration) override {
        unsigned modifiers = 0;
        for (const KeyboardModifier m : registration.modifiers) {
            switch (m) {
            case KeyboardModifier::alt: modifiers |= win32::hotKeyAlt; break;
            case KeyboardModifier::control: modifiers |= win32::hotKeyControl; break;
            case KeyboardModifier::shift: modifiers |= win32::hotKeyShift; break;
            case KeyboardModifier::meta: modifiers |= win32::hotKeyWin; break;
            case KeyboardModifier::capsLock:
            case KeyboardModifier::fn:
                // Windows has no hot-key modifier for these keys.
                throw AppError(QStringLiteral("hot key %1: modifier not available here").arg(registration.key, 0, 16));
            }
        }
        const unsigned virtualKey = win32::virtualKeyForUsage(quint32(registration.key));
        if (virtualKey == 0) throw AppError(QStringLiteral("hot key %1: no such key here").arg(registration.key, 0, 16));
        try {
            if (!m_keys) m_keys = std::make_unique<win32::HotKeys>();
            // m_keys goes (and joins its thread) before m_context: no press outlives it.
            QObject* context = &m_context;
            auto handler = registration.onKeyDown;
            m_keys->add(modifiers, virtualKey, [context, handler] {
                // From the hot-key thread to the interface thread.
                QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
            });
        } catch (const win32::Win32Error& error) {
            throw AppError(QStringLiteral("hot key %1 is taken: ").arg(registration.key, 0, 16) + QString::fromStdString(error.what()));
        }
        co_return;
    }

    QCoro::Task<> unregisterAll() override {
        if (m_keys) m_keys->removeAll();
        co_return;
    }

private:
    QObject m_context;  // lives on the interface thread; queued presses die with it
    std::unique_ptr<win32::HotKeys> m_keys;  // declared after m_context, so destroyed first
};

}  // namespace

HotKeyService& hotKeyService() {
    static SystemHotKeyService instance;
    return instance;
}

}  // namespace vantrel
