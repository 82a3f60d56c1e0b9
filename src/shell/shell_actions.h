#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "enum/enums.h"

namespace vantrel {

// What the shell (tray, hot keys, deep links, timers, managers) asks of the
// action layer and the service client. Each default does nothing harmful;
// the app root hands in an implementation over the real action objects.
class ShellActions {
public:
    virtual ~ShellActions() = default;

    // CommonAction.updateStart: start when stopped, stop when running.
    virtual void updateStart() {}
    // CommonAction.updateMode: the next outbound mode.
    virtual void updateMode() {}
    // SetupAction.changeMode.
    virtual void changeMode(Mode) {}
    // ProfilesAction.autoUpdateProfiles: one pass over the due profiles.
    virtual QCoro::Task<> autoUpdateProfiles() { co_return; }
    // ProfilesAction.addProfileFormURL: download, store, make current when none is.
    virtual QCoro::Task<> addProfileFormURL(QString) { co_return; }
    // StoreAction.savePreferencesDebounce.
    virtual void savePreferencesDebounce() {}
    // StoreAction.flushPreferences: a save still waiting is written now (the exit).
    virtual QCoro::Task<> flushSaves() { co_return; }
    // ProxiesAction.updateGroupsDebounce.
    virtual void updateGroupsDebounce() {}
    // SetupAction.tryCheckIp.
    virtual void tryCheckIp() {}
    // MarlowenAuthNotifier.refreshUser.
    virtual void refreshUser() {}
    // CoreController.destroy: the core link ends (used by the exit).
    virtual QCoro::Task<> destroyCore() { co_return; }
    // CoreManager: the core's events and watchers, in the manager chain.
    virtual std::unique_ptr<QObject> createCoreManager() { return nullptr; }
};

}  // namespace vantrel
