/*
 * Settles two flags: the location check ends at once, while the battery check asks through a retry
 * helper, stores the answer in a cell and then ends the loading state. The cell and the loading
 * object are held by reference, so both must outlive this object and its running tasks.
 */
#include "platform/permissions.h"

#include "common/task.h"

namespace vantrel {

namespace {

// This platform has no battery optimisation to be exempt from.
QCoro::Task<bool> isExemptFromBatteryOptimization() { co_return false; }

}  // namespace

Permissions::Permissions(Cell<bool>& batteryOptimizationDisableProvider, Loading& batteryOptimizationLoading)
    : m_batteryOptimizationDisable(batteryOptimizationDisableProvider), m_batteryOptimizationLoading(batteryOptimizationLoading) {}

void Permissions::check() {
    spawn(checkLocationPermissions(), QStringLiteral("checkLocationPermissions"));
    spawn(checkBatteryOptimizationDisable(), QStringLiteral("checkBatteryOptimizationDisable"));
}

QCoro::Task<> Permissions::checkLocationPermissions() { co_return; }

QCoro::Task<> Permissions::checkBatteryOptimizationDisable() {
    try {
        std::function<QCoro::Task<bool>()> ask = [] { return isExemptFromBatteryOptimization(); };
        std::function<bool(const bool&)> notYet = [](const bool& exempt) { return !exempt; };
        auto asking = retry<bool>(ask, notYet, timings().batteryCheckRetryDelay, 1);
        const bool exempt = co_await std::move(asking);
        m_batteryOptimizationDisable.set(exempt);
    } catch (...) {
        // A rethrow skips the stop at the end, so loading is ended here too; when the asking
        // fails, the cell keeps its earlier value.
        m_batteryOptimizationLoading.stop();
        throw;
    }
    m_batteryOptimizationLoading.stop();
}

}  // namespace vantrel
