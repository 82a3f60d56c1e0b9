#pragma once

#include "common/json.h"

// Reading helpers shared by the settings sections.

namespace vantrel {

// The object under `key`, or nullptr when the key is absent or null. Any
// other kind fails: a section may fall back to its default for bad content,
// never for a value that is not a section at all.
const Json* jsonSection(const Json& obj, const char* key);

// An array of numbers, each taken as an integer (fraction cut off).
QList<qint64> jsonIntList(const Json& j);

}  // namespace vantrel
