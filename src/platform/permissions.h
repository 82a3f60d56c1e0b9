#pragma once

#include <QCoroTask>

#include "providers/loading.h"
#include "state/cell.h"

namespace vantrel {

// Refreshes the permission flags the state keeps for mobile platforms. Here
// neither the location permission nor the battery exemption exists, so the
// checks settle the flags to their negative values.
class Permissions {
public:
    Permissions(Cell<bool>& batteryOptimizationDisableProvider, Loading& batteryOptimizationLoading);

    // Starts both checks without waiting for them.
    void check();
    // Nothing to ask on this platform: the flag keeps its seed value.
    QCoro::Task<> checkLocationPermissions();
    QCoro::Task<> checkBatteryOptimizationDisable();

private:
    Cell<bool>& m_batteryOptimizationDisable;
    Loading& m_batteryOptimizationLoading;
};

}  // namespace vantrel
