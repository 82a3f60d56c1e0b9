#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include "models/hot_key_action.h"
#include "state/observable.h"

namespace vantrel {

class HotKeyService;
class ShellActions;
class SystemAction;

// Keeps the system-wide hot keys in step with the stored bindings: every
// change unregisters all, then registers each binding that has a key and at
// least one modifier.
class HotKeyManager : public QObject {
    Q_OBJECT
public:
    HotKeyManager(HotKeyService& service, const Readable<QList<HotKeyAction>>& hotKeyActionsProvider,
                  ShellActions& actions, SystemAction& systemAction, QObject* parent = nullptr);

    // Runs the command bound to `action`.
    void runAction(HotAction action);

private:
    QCoro::Task<> updateHotKeys(QList<HotKeyAction> hotKeyActions);

    HotKeyService& m_service;
    ShellActions& m_actions;
    SystemAction& m_systemAction;
    Subscription m_subscription;
};

}  // namespace vantrel
