#pragma once

#include <chrono>

namespace vantrel {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Every duration the app fixes, in one place, so tests can shorten them.
// Read through timings(); a test may assign to its fields before it starts
// the code under test.
struct Timings {
    // Debounce and throttle.
    Millis debounceDefault = 600ms;
    Millis throttleDefault = 600ms;

    // Retries and waits.
    Millis retryDelay = 200ms;
    int retryMaxAttempts = 3;
    Millis requestTimeout = 180s;
    Millis timeoutCleanUpDelay = 300ms;  // after the limit of withTimeout
    Millis subscriptionStallTimeout = 30s;  // a subscription download with no data for this long fails

    // The core link.
    Millis coreConnectTimeout = 10s;      // a request waits this long for the core's connection
    Millis coreStartTimeout = 10s;        // a started core must connect (or exit) within this
    Millis coreShutdownTimeout = 3s;      // a core still there this long after its shutdown is killed
    Millis coreKillGrace = 1s;            // …and must be gone this much later
    Millis delayTestTimeout = 6s;         // a delay test's reply
    Millis helperCallTimeout = 2s;        // each call to the helper service

    // Notices and loading flags.
    Millis noticeDuration = 3s;
    Millis loadingMinimum = 1s;  // a raised loading flag stays up at least this long

    // Views.
    Millis gridHoverDelay = 300ms;  // a dragged grid item rests this long over another before they reflow
};

Timings& timings();

}  // namespace vantrel
