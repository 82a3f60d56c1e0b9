#pragma once

#include <chrono>

namespace vantrel {

using namespace std::chrono_literals;

// How long the start-up holds its background work back for a first frame
// that does not come (a window the system keeps from drawing).
inline constexpr std::chrono::milliseconds kFirstFrameWaitLimit = 1500ms;

}  // namespace vantrel
