#pragma once

#include "common/timings.h"

namespace vantrel {

// The sign-in's durations, beside the shared ones so tests can shorten them.
struct MarlowenSessionTimings {
    Millis tokenReadLimit = 5s;           // a protected store slower than this at start means signed out
    Millis codeCountdownTick = 1s;        // one step of the 60-step e-mail code countdown
    Millis browserSignInLimit = 300s;     // the browser sign-in waits this long for its callback
    Millis browserSignInCloseGrace = 2s;  // the answered callback's connection may finish this long
};

MarlowenSessionTimings& marlowenSessionTimings();

}  // namespace vantrel
