#pragma once

#include <cstddef>

#include <QCoroTask>
#include <QString>

#include "common/json.h"

namespace vantrel {

// The most memory one overwrite script may take in the engine.
inline constexpr std::size_t kScriptMemoryLimit = 256u * 1024u * 1024u;

// Runs an overwrite script: its `main` gets the configuration (with an empty
// "proxy-providers" when it has none) and gives the new one. The script runs
// in a script host process of its own with no file, network or system
// access, within timings().scriptTimeLimit and kScriptMemoryLimit; its
// console lines go to the app's log under its name.
// Raises ScriptError with a message naming the script by `scriptLabel`: the
// engine's error text, a type error when `main` does not give an object, a
// fault of the script host, or, when the script ran too long or took too
// much memory, that limit.
QCoro::Task<Json> handleEvaluate(QString script, Json config, QString scriptLabel);

}  // namespace vantrel
