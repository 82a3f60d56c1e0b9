#pragma once

#include "common/timings.h"

namespace vantrel {

// The dashboard's durations, read through dashboardTimings(); a test may
// assign to them before it starts the code under test.
struct DashboardTimings {
    Millis connectCountdownStep = 600ms;   // one step of the connect button's 3-2-1
    Millis connectCheck = 15s;             // a start tap without a running proxy this long after gets a notice
    Millis connectStatusDebounce = 300ms;  // taps on the connect button this close give one start or stop
    Millis memoryRefresh = 2s;             // the memory card measures again this long after its last measurement
};

DashboardTimings& dashboardTimings();

}  // namespace vantrel
