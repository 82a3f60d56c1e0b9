#pragma once

#include <chrono>

namespace vantrel {

// The waits of the custom overwrite's editors. Tests shorten them.
struct CustomTimings {
    std::chrono::milliseconds removeDebounce{450};
    std::chrono::milliseconds addProxiesDebounce{350};
    std::chrono::milliseconds addProvidersDebounce{350};
    std::chrono::milliseconds iconSearchDebounce{600};
};

CustomTimings& customTimings();

}  // namespace vantrel
