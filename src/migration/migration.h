#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>

#include "migration/legacy_import.h"
#include "models/config.h"
#include "preferences/preferences.h"

namespace vantrel {

// Stored settings that cannot be read, or a data version that is not a number:
// the start-up cannot go on with them and offers a reset instead.
class DamagedDataError : public AppError {
public:
    DamagedDataError() : AppError(QStringLiteral("Local data is damaged. A reset is required to fix this issue.")) {}
};

// Brings stored settings (and legacy data) to the current data version.
class Migration {
public:
    using HandOver = std::function<QCoro::Task<Config>(MigrationData)>;

    explicit Migration(Preferences& preferences) : m_preferences(preferences) {}

    // The settings to start with. Version 6 is only read; any other version is
    // upgraded step by step, its data handed over to be stored, and only then
    // marked version 6 (and the legacy key removed), so an interrupted run is
    // retried from the start. Raises DamagedDataError for unreadable settings.
    QCoro::Task<Config> migrationIfNeeded(std::optional<Json> configMap, HandOver handOver);

    // Keeps the damaged settings beside the store and clears them, so the next
    // start begins with the defaults.
    void resetDamagedData();

    // The upgrade steps of versions below 6, on a copy of the settings object.
    static Json upgrade(Json configMap, int fromVersion);

private:
    Preferences& m_preferences;
};

// Keeps the settings object beside the store when part of it fell back to
// defaults, so the next save does not lose it; a failure is only logged.
void keepPartlyUnreadable(const Preferences& preferences, const Json& configMap);

// Former default connectivity-check address, replaced by the current default.
QString formerDefaultTestUrl();

}  // namespace vantrel
