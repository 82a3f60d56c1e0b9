/*
 * Registers the stored key bindings with the system and runs the bound command on a key press. The
 * constructor listens to the list and fires immediately, so the first list is registered without
 * waiting for a change. updateHotKeys waits until the old registrations are gone before it adds
 * new ones. A press returns through the registration's callback to runAction, which passes it to
 * the shell or system actions.
 */
#include "shell/hot_key_manager.h"

#include <QPointer>
#include <QUuid>

#include "common/log.h"
#include "common/task.h"
#include "platform/hot_key_service.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"

namespace vantrel {

HotKeyManager::HotKeyManager(HotKeyService& service, const Readable<QList<HotKeyAction>>& hotKeyActionsProvider,
                             ShellActions& actions, SystemAction& systemAction, QObject* parent)
    : QObject(parent), m_service(service), m_actions(actions), m_systemAction(systemAction) {
    m_subscription = hotKeyActionsProvider.listen(
        [this](const QList<HotKeyAction>&, const QList<HotKeyAction>& next) {
            spawn(updateHotKeys(next), QStringLiteral("update hot keys"));
        },
        /*fireImmediately=*/true);
}

void HotKeyManager::runAction(HotAction action) {
    switch (action) {
    case HotAction::start: m_actions.updateStart(); break;
    case HotAction::view: spawn(m_systemAction.updateVisible(), QStringLiteral("hot key view")); break;
    case HotAction::mode: m_actions.updateMode(); break;
    case HotAction::proxy: m_systemAction.updateSystemProxy(); break;
    case HotAction::tun: m_systemAction.updateTun(); break;
    }
}

// The list is taken by value, since the coroutine goes on after the listener's reference has
// ended.
QCoro::Task<> HotKeyManager::updateHotKeys(QList<HotKeyAction> hotKeyActions) {
    // Taken before the first await, because the manager may be destroyed during it. The later
    // awaits touch only local tasks, so they need no second check.
    QPointer<HotKeyManager> self(this);
    auto clearing = m_service.unregisterAll();
    co_await std::move(clearing);
    if (!self) co_return;
    // All registrations start together: one the system refuses leaves the others in place.
    std::vector<QCoro::Task<>> registering;
    for (const HotKeyAction& binding : hotKeyActions) {
        // Must come before the key is dereferenced below, as a binding may have none.
        if (!binding.isRegistrable()) continue;
        HotKeyService::Registration registration;
        registration.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        registration.key = *binding.key;
        for (const KeyboardModifier m : binding.modifiers) registration.modifiers.insert(m);
        const HotAction action = binding.action;
        // The service keeps this callback, so it holds a guarded pointer and its own copy of the
        // action, not the loop's binding.
        registration.onKeyDown = [self, action] {
            if (self) self->runAction(action);
        };
        registering.push_back(m_service.registerHotKey(std::move(registration)));
    }
    for (auto& task : registering) {
        // The try sits inside the loop: if the second of three fails, the third is still awaited
        // and its own failure logged.
        try {
            co_await std::move(task);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("hot key registration failed: ") + errorText(e), LogLevel::warning);
        }
    }
}

}  // namespace vantrel
