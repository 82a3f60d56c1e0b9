#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QCoroTask>
#include <QList>
#include <QString>

#include "enum/enums.h"

namespace vantrel {

// System-wide hot keys: a key combination that runs its handler while any
// program has the focus. Keys are USB HID usage codes (page in the upper 16
// bits); the modifiers map one to one onto the system's.
class HotKeyService {
public:
    struct Registration {
        QString identifier;
        qint64 key = 0;
        std::set<KeyboardModifier> modifiers;
        std::function<void()> onKeyDown;
    };

    virtual ~HotKeyService() = default;
    // Raises when the system refuses the combination.
    virtual QCoro::Task<> registerHotKey(Registration registration) = 0;
    virtual QCoro::Task<> unregisterAll() = 0;
};

// The Linux service: desktops here offer no common system-wide hot-key API,
// so it keeps the registrations and lets a caller press them.
class RecordingHotKeyService : public HotKeyService {
public:
    QCoro::Task<> registerHotKey(Registration registration) override;
    QCoro::Task<> unregisterAll() override;

    const std::vector<Registration>& registrations() const { return m_registrations; }
    // Runs the handler of the registration for this key and modifiers; false when none.
    bool press(qint64 key, const std::set<KeyboardModifier>& modifiers);
    int unregisterCount() const { return m_unregisterCount; }
    // Registrations of `key` fail from now on (a combination the system refuses).
    void refuseKey(qint64 key) { m_refused.insert(key); }

private:
    std::vector<Registration> m_registrations;
    std::set<qint64> m_refused;
    int m_unregisterCount = 0;
};

HotKeyService& hotKeyService();

}  // namespace vantrel
