/*
 * Converts a proxy record to and from JSON and to text; reading fails without a name or a type,
 * while "now" may be absent.
 */
#include "models/proxy.h"

#include "common/text_form.h"

namespace vantrel {

Proxy Proxy::fromJson(const Json& j) {
    requireJsonObject(j);
    // The values fill the fields in declaration order, so reordering the struct means reordering
    // them here.
    return Proxy{
        jsonRequired<QString>(j, "name"),
        jsonRequired<QString>(j, "type"),
        jsonOptional<QString>(j, "now"),
    };
}

Json Proxy::toJson() const {
    Json j = Json::object();
    j["name"] = toJsonValue(name);
    j["type"] = toJsonValue(type);
    j["now"] = toJsonValue(now);
    return j;
}

QString Proxy::toString() const {
    return RecordText(kTypeName).field("name", name).field("type", type).field("now", now).str();
}

}  // namespace vantrel
