#pragma once

#include <chrono>

namespace vantrel {

// The durations of the logs, requests and connections pages; tests shorten them.
struct LogsViewTimings {
    std::chrono::milliseconds refreshThrottle{300};  // new entries show at most this often
    std::chrono::milliseconds connectionsPoll{1000};  // between two fetches of the open connections
};

LogsViewTimings& logsViewTimings();

}  // namespace vantrel
