#pragma once

#include <chrono>
#include <cstddef>

#include <QString>

#include "common/json.h"

namespace vantrel {

// Bounds of one script run: the engine is interrupted after `timeLimit` and
// refuses to allocate beyond `memoryLimit`. Scripts get no file or network
// access: the engine is built without its system modules.
struct ScriptLimits {
    std::chrono::milliseconds timeLimit{10000};
    std::size_t memoryLimit = 256u * 1024u * 1024u;
};

// A failure of the engine: the script's own error text ("Error: …"), a time-out
// or a result of the wrong kind.
class ScriptError : public AppError {
public:
    using AppError::AppError;
};

// The run passed ScriptLimits::timeLimit and was interrupted.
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

// Evaluates `program` in a fresh runtime and gives the value of its last
// expression as JSON (objects keep their key order). Undefined, functions and
// symbols give null. Raises ScriptError. Safe to call from any thread.
Json evaluateJavaScript(const QString& program, const ScriptLimits& limits = {});

// Runs an overwrite script: the script text followed by a call of its `main`
// with `config` as one JSON object literal. The result must be an object.
Json runScriptMain(const QString& script, const Json& config, const ScriptLimits& limits = {});

}  // namespace vantrel
