#pragma once

#include "database/database.h"
#include "models/app_state.h"
#include "models/config.h"
#include "providers/app_state_providers.h"
#include "providers/derived_providers.h"
#include "providers/overwrite_lists.h"
#include "providers/profiles_list.h"
#include "providers/settings_providers.h"
#include "providers/view_state_providers.h"

namespace vantrel {

// All shared state of the running app, made once at start-up from the
// start values of the runtime state and the loaded settings.
class AppContainer {
public:
    AppContainer(db::Database& database, const AppState& appState, const Config& config)
        : database(database),
          app(appState),
          settings(config),
          profiles(database),
          derived(settings, app, profiles),
          views(settings, app, derived, profiles),
          overwrite(database) {}
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    db::Database& database;
    AppStateProviders app;
    SettingsProviders settings;
    Profiles profiles;
    DerivedProviders derived;
    ViewStateProviders views;
    OverwriteLists overwrite;
};

}  // namespace vantrel
