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
    Millis logsRefreshThrottle = 300ms;  // new log entries and requests show at most this often
    Millis connectionsPoll = 1000ms;  // between two fetches of the open connections
    Millis connectCountdownStep = 600ms;   // one step of the connect button's 3-2-1
    Millis connectCheck = 15s;             // a start tap without a running proxy this long after gets a notice
    Millis connectStatusDebounce = 300ms;  // taps on the connect button this close give one start or stop
    Millis memoryRefresh = 2s;             // the memory card measures again this long after its last measurement

    // Retries and waits.
    Millis retryDelay = 200ms;
    int retryMaxAttempts = 3;
    Millis requestTimeout = 180s;
    Millis timeoutCleanUpDelay = 300ms;  // after the limit of withTimeout
    Millis subscriptionStallTimeout = 30s;  // a subscription download with no data for this long fails
    Millis subscriptionDownloadLimit = 120s;  // …and one still running this long after its start
    // A derived value whose computation failed is computed again this long
    // after the failure, doubling each time up to the longest, at most so often.
    Millis recomputeRetryFirst = 200ms;
    Millis recomputeRetryLongest = 6400ms;
    int recomputeRetryAttempts = 10;

    // The core link.
    Millis coreConnectTimeout = 10s;      // a request waits this long for the core's connection
    Millis coreStartTimeout = 10s;        // a started core must connect (or exit) within this
    Millis coreShutdownTimeout = 3s;      // a core still there this long after its shutdown is killed
    Millis coreKillGrace = 1s;            // …and must be gone this much later
    Millis delayTestTimeout = 6s;         // a delay test's reply
    Millis helperCallTimeout = 2s;        // each call to the helper service

    // The helper service's installation: a pause after the elevated command,
    // then status checks this far apart.
    Millis helperRegisterSettle = 300ms;
    Millis helperRegisterPollDelay = 1s;

    // HTTP service, exit-address check and update check.
    Millis ipLookupTimeout = 10s;          // each exit-address lookup
    Millis checkIpDebounce = 300ms;        // a burst of check requests gives one check
    Millis checkIpTimeoutDisplay = 2s;     // a check without an address shows "timed out" this much later
    Millis silentUpdateDelay = 5s;         // the silent update check after start
    Millis silentUpdateInterval = 1h;      // at most one silent update check this often
    Millis batteryCheckRetryDelay = 500ms;
    Millis davConnectTimeout = 8s;    // a WebDAV request must reach its server within this
    Millis davTransferTimeout = 60s;  // …and then may go this long without sending or receiving
    Millis marlowenConnectTimeout = 8s;   // a service API request must reach its mirror within this
    Millis marlowenReceiveTimeout = 20s;  // …and then may wait this long for each part of the answer
    Millis marlowenTokenReadLimit = 5s;       // a protected store slower than this at start means signed out
    Millis marlowenTokenStoreLimit = 30s;     // a protected store slower than this to keep or remove the sign-in failed
    Millis marlowenCodeCountdownTick = 1s;    // one step of the 60-step e-mail code countdown
    Millis marlowenBrowserSignInLimit = 300s; // the browser sign-in waits this long for its callback
    Millis marlowenBrowserCloseGrace = 2s;    // the answered callback's connection may finish this long

    // The running proxy: connecting the core, the running-state tick and its
    // watchdogs, and the group refresh that follows the core's events.
    Millis connectCoreMinimum = 300ms;         // connecting the core takes at least this long
    Millis statusTick = 1s;                    // run time and traffic; the probes on every third tick
    Millis transportGrace = 20s;               // after a (re)start, before TUN and keepalive probes
    Millis keepaliveInterval = 45s;
    Millis keepaliveStepTimeout = 8s;          // connect, send, and receive of one keepalive request
    Millis groupsRefreshAfterEvents = 5s;      // after the last delay or provider event

    // Notices and loading flags.
    Millis noticeDuration = 3s;
    Millis loadingMinimum = 1s;  // a raised loading flag stays up at least this long

    // Overwrite scripts: the engine interrupts a script after this long; a run
    // still not back `scriptStopGrace` later (work the engine cannot
    // interrupt) is killed.
    Millis scriptTimeLimit = 10s;
    Millis scriptStopGrace = 5s;
    // The desktop shell.
    Millis renderPauseDelay = 5s;          // drawing pauses this long after the window went to the background
    Millis exitFallback = 3s;              // the process ends at the latest this long after an exit began
    Millis releaseStartupMemory = 3s;      // after the first frame, what start-up freed goes back to the system
    Millis autoUpdateProfilesInterval = 1200s;  // between two auto-update passes over the profiles
    Millis localIpRefreshDelay = 300ms;    // the local address is read again this long after a network change
    Millis linkForwardTimeout = 3s;        // a second start hands its link to the first within this

    // Views.
    Millis gridHoverDelay = 300ms;  // a dragged grid item rests this long over another before they reflow
    Millis iconDownloadTimeout = 15s;  // a proxy group's icon must be downloaded within this
    Millis contentSwitch = 300ms;   // a box that fades, fades through or turns to its new content
    Millis scrollToEnd = 200ms;     // a followed list animating to its newest entry
};

Timings& timings();

}  // namespace vantrel
