#pragma once

#include "common/json.h"

namespace vantrel {

// Equality of JSON values by content: objects by their entries whatever
// their order, arrays element by element in order, numbers by value.
bool jsonContentEquals(const Json& a, const Json& b);

}  // namespace vantrel
