#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/javascript_wire.h"

// The script engine itself (QuickJS), as the script host runs it. Plain C++:
// the host links no Qt.

namespace vantrel::scriptengine {

struct Limits {
    std::chrono::milliseconds timeLimit{10000};
    std::size_t memoryLimit = 256u * 1024u * 1024u;
};

struct Outcome {
    // Nothing when the run succeeded: `text` is then the MessagePack of what
    // `main` gave. Otherwise `text` is the failure's message.
    std::optional<scriptwire::Failure> failure;
    std::string text;
};

// One console line of the script (already cut to kConsoleBytesSent bytes);
// called for at most kConsoleLinesPerRun + 1 lines, so the app can tell that
// more were dropped.
using Console = std::function<void(scriptwire::ConsoleLevel, std::string_view)>;

// Evaluates `script` in a fresh runtime with no file, network or system
// access, then calls its `main` with `config` (MessagePack) as engine values,
// and reads the result as JSON.stringify would write it. The outcome goes to
// `deliver` before the runtime is torn down, which takes a while after a
// large configuration.
void runMain(std::string_view script, std::string_view config, const Limits& limits, const Console& console,
             const std::function<void(const Outcome&)>& deliver);

}  // namespace vantrel::scriptengine
