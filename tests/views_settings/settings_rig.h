#pragma once

#include "core/actions/core_start_hooks.h"
#include "database/database.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"

namespace vantrel::test {

// The process's GlobalState started over settings and a database in the
// temporary home, as the settings pages find it in the app.
class SettingsRig {
public:
    SettingsRig()
        : m_preferences(tempRoot() + "/data/shared_preferences.json", secrets),
          m_database(tempRoot() + "/data/database.sqlite") {
        runTask(globalState().init(10, m_database, m_preferences, m_hooks));
    }
    ~SettingsRig() { m_database.close(); }

    SettingsProviders& settings() { return globalState().container().settings; }
    Config config() { return settings().configProvider(); }
    Preferences& preferences() { return m_preferences; }
    db::Database& database() { return m_database; }
    CoreStartHooks& hooks() { return m_hooks; }

    MemorySecretStore secrets;

private:
    Preferences m_preferences;
    db::Database m_database;
    CoreStartHooks m_hooks;
};

}  // namespace vantrel::test
