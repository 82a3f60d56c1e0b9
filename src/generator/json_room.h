#pragma once

#include <cstddef>

#include "common/json.h"

namespace vantrel {

// Makes room in a JSON object for `more` new keys without copying its values.
// The ordered map is a vector of entries with const keys, and such entries
// are copied, not moved, when the vector grows: adding a key to a profile
// would copy the whole profile, rules and all.
inline void makeRoomForKeys(Json& object, std::size_t more) {
    if (!object.is_object()) return;
    auto& entries = object.get_ref<Json::object_t&>();
    if (entries.capacity() >= entries.size() + more) return;
    Json::object_t roomy;
    roomy.reserve(entries.size() + more);
    for (auto& [key, value] : entries) roomy.emplace_back(key, std::move(value));
    entries.swap(roomy);
}

}  // namespace vantrel
