#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "models/config.h"
#include "providers/app_state_providers.h"
#include "providers/derived_providers.h"
#include "providers/settings_providers.h"
#include "shell/shell_actions.h"
#include "state/cell.h"

namespace vantrel::test {

// The state the shell reads: settings, runtime state and the derived values.
struct ShellState {
    explicit ShellState(const Config& config = Config{}) : settings(config), derived(settings, app, profiles) {}
    SettingsProviders settings;
    AppStateProviders app;
    Cell<std::vector<Profile>> profiles;
    // Built from the three members above, so it must stay declared after them.
    DerivedProviders derived;
};

// Records what the shell asked of the action layer.
struct RecordingActions : ShellActions {
    std::vector<QString> calls;
    void updateStart() override { calls.push_back("updateStart"); }
    void updateMode() override { calls.push_back("updateMode"); }
    // The mode is part of the recorded text, so count() needs the whole of it, such as
    // "changeMode:direct".
    void changeMode(Mode mode) override { calls.push_back("changeMode:" + enumName(mode)); }
    void savePreferencesDebounce() override { calls.push_back("save"); }
    void updateGroupsDebounce() override { calls.push_back("updateGroups"); }
    void tryCheckIp() override { calls.push_back("tryCheckIp"); }
    void refreshUser() override { calls.push_back("refreshUser"); }
    int count(const QString& call) const;
};

}  // namespace vantrel::test
