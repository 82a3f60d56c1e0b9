#pragma once

#include <memory>

#include "core/actions/action_context.h"
#include "core/actions/backup_action.h"
#include "core/actions/common_action.h"
#include "core/actions/core_action.h"
#include "core/actions/profiles_action.h"
#include "core/actions/proxies_action.h"
#include "core/actions/setup_action.h"
#include "core/actions/store_action.h"

namespace vantrel {

// The one owner of the action objects through which views, managers, the
// tray and start-up carry out what touches several parts at once. Each
// action reaches its siblings through it.
class AppActions {
public:
    explicit AppActions(ActionContext context);
    AppActions(const AppActions&) = delete;
    AppActions& operator=(const AppActions&) = delete;
    ~AppActions();

    ActionContext& context() { return m_context; }

    SetupAction& setupAction() { return *m_setup; }
    CoreAction& coreAction() { return *m_core; }
    CommonAction& commonAction() { return *m_common; }
    ProxiesAction& proxiesAction() { return *m_proxies; }
    ProfilesAction& profilesAction() { return *m_profiles; }
    // Made on first use: they need the preferences, which start-up installs.
    StoreAction& storeAction();
    BackupAction& backupAction();

private:
    Preferences& preferences();

    ActionContext m_context;
    // What the profile, store and backup actions ask of their siblings and the seams.
    std::unique_ptr<ActionHooks> m_hooks;
    std::unique_ptr<ProfilesAction> m_profiles;
    std::unique_ptr<StoreAction> m_store;
    std::unique_ptr<BackupAction> m_backup;
    std::unique_ptr<ProxiesAction> m_proxies;
    std::unique_ptr<CommonAction> m_common;
    std::unique_ptr<CoreAction> m_core;
    std::unique_ptr<SetupAction> m_setup;
};

// The actions of the running app, once its start-up made them (see
// setAppActions). Raises an AppError before that.
AppActions& appActions();
// The same, or null before start-up made them (a view drawn on its own).
AppActions* appActionsIfMade();
// Makes `actions` the process's actions (nullptr forgets them).
void setAppActions(AppActions* actions);

}  // namespace vantrel
