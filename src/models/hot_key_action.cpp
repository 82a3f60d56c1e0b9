/*
 * Turns one hot key binding into JSON and text and reads it back from JSON.
 */
#include "models/hot_key_action.h"

#include "common/text_form.h"

namespace vantrel {

HotKeyAction HotKeyAction::fromJson(const Json& j) {
    requireJsonObject(j);
    // The braces fill the fields by position, so this order must follow the declarations in the
    // header.
    return HotKeyAction{
        jsonRequired<HotAction>(j, "action"),
        jsonOptionalNumAsInt(j, "key"),
        jsonField(j, "modifiers", OrderedSet<KeyboardModifier>{}),
    };
}

Json HotKeyAction::toJson() const {
    Json j = Json::object();
    j["action"] = toJsonValue(action);
    j["key"] = toJsonValue(key);
    j["modifiers"] = toJsonValue(modifiers);
    return j;
}

QString HotKeyAction::toString() const {
    return RecordText(kTypeName).field("action", action).field("key", key).field("modifiers", modifiers).str();
}

}  // namespace vantrel
