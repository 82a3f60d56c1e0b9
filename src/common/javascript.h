#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include <QString>

#include "common/json.h"
#include "enum/enums.h"

class QIODevice;

namespace vantrel {

// Bounds of one script run. Each run has a process of its own, the script
// host beside the app: the engine interrupts the script after `timeLimit`
// and refuses to allocate beyond `memoryLimit`, and the operating system
// holds the process to CPU time and memory a little above them. A host still
// running `stopGrace` after the time limit (work the engine cannot
// interrupt) is killed. Scripts get no file or network access: the engine
// is built without its system modules.
struct ScriptLimits {
    std::chrono::milliseconds timeLimit{10000};
    std::size_t memoryLimit = 256u * 1024u * 1024u;
    std::chrono::milliseconds stopGrace{5000};
};

// A failure of a script run: the script's own error text ("Error: …"), a
// time-out, a result of the wrong kind, or a fault of the script host.
class ScriptError : public AppError {
public:
    using AppError::AppError;
};

// The run passed ScriptLimits::timeLimit and was stopped.
class ScriptTimeoutError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// The run asked for more than ScriptLimits::memoryLimit. (The engine itself
// may then report only "null": it cannot build an error object either.)
class ScriptMemoryError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// The script host could not be started, crashed, or answered in a way that
// could not be read.
class ScriptHostError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// One line a script wrote with console.log (info), console.warn (warning) or
// console.error (error), cut to a bounded length.
using ScriptConsole = std::function<void(LogLevel level, const QString& text)>;

// Runs an overwrite script in a fresh script host: the script text, then its
// `main` called with `config`, handed over as engine values. The result must
// be an object; it reads back as JSON.stringify of it would (objects keep
// their key order). Console lines of the run go to `console`, at most a
// bounded number of them. Blocks until the run ends; safe on any thread.
// Raises ScriptError or one of its kinds.
Json runScriptMain(const QString& script, const Json& config, const ScriptLimits& limits = {},
                   const ScriptConsole& console = {});

// A host's whole answer as runScriptMain reads it (console frames, then a
// result or a failure), from `answer` to its end: the result, or the error
// the answer carries; a ScriptHostError when it breaks the protocol or stops
// before its last frame.
Json readScriptAnswer(QIODevice& answer, const ScriptLimits& limits = {}, const ScriptConsole& console = {});

}  // namespace vantrel
