#pragma once

#include <optional>

#include <QString>

#include "common/json.h"
#include "common/ordered_set.h"
#include "enum/enums.h"

namespace vantrel {

// One binding of a system-wide hot key.
struct HotKeyAction {
    HotAction action = HotAction::start;
    // USB HID usage: page in the upper 16 bits, id in the lower (0x00070004 is A).
    std::optional<qint64> key;
    OrderedSet<KeyboardModifier> modifiers;

    static constexpr const char* kTypeName = "HotKeyAction";
    static HotKeyAction fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const HotKeyAction&) const = default;

    // Only a key held with at least one modifier is registered with the system.
    bool isRegistrable() const { return key.has_value() && !modifiers.empty(); }
};

}  // namespace vantrel
