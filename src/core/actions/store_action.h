#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include "core/actions/action_hooks.h"
#include "core/core_controller.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"

namespace vantrel {

// What the app keeps on disk besides the database rows: saves the settings
// (debounced), prunes profile and script files nothing refers to, and wipes
// all data on request.
class StoreAction {
public:
    StoreAction(AppContainer& container, Preferences& preferences, CoreController& core, ActionHooks& hooks);

    // Saves the settings as they are 600 ms after the last call.
    void savePreferencesDebounce();
    // The exit's last save: a save still waiting runs now, after the one
    // under way (if any) has finished, so the last change is not lost.
    QCoro::Task<> flushPreferences();
    // Has the core delete the orphaned files; raises the first refusal once
    // every deletion has run.
    QCoro::Task<> shakingStore();
    // Empties the preferences, deletes the database and the profiles folder,
    // then exits; the exit follows also when a step fails.
    QCoro::Task<> handleClear();

private:
    // Saves the settings as they are now.
    QCoro::Task<> savePreferences();

    AppContainer& m_container;
    Preferences& m_preferences;
    CoreController& m_core;
    ActionHooks& m_hooks;
    // A save still waiting when this goes must not reach it.
    bool m_cleared = false;
    std::optional<QFuture<void>> m_saving;  // the last save started
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The files in profiles, profiles/providers and scripts below `home` whose
// base name is not the id of a stored profile or script (not a number, or an
// unknown one). Folders are never reported, links are not followed, and a
// missing folder reports nothing.
std::vector<QString> scanOrphanedFiles(const QString& home, const std::vector<qint64>& profileIds,
                                       const std::vector<qint64>& scriptIds);
// scanOrphanedFiles on the home directory, in a background worker.
QCoro::Task<std::vector<QString>> shakingProfileTask(std::vector<qint64> profileIds, std::vector<qint64> scriptIds);

// Whether `path` lies inside `home` (links resolved); the app deletes nothing else.
bool isInsideHome(const QString& path, const QString& home);

}  // namespace vantrel
