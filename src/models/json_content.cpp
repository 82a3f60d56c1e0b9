#include "models/json_content.h"

namespace vantrel {

bool jsonContentEquals(const Json& a, const Json& b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !jsonContentEquals(it.value(), *other)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!jsonContentEquals(a[i], b[i])) return false;
        return true;
    }
    // Ordered JSON compares objects in key order; everything else is fine as it is.
    return a == b;
}

}  // namespace vantrel
