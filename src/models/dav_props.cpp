#include "models/dav_props.h"

#include "common/text_form.h"

namespace vantrel {

DAVProps DAVProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const DAVProps d;
    return DAVProps{
        jsonRequired<QString>(j, "uri"),
        jsonRequired<QString>(j, "user"),
        jsonField(j, "password", d.password),
        jsonField(j, "fileName", d.fileName),
    };
}

Json DAVProps::toJson() const {
    Json j = Json::object();
    j["uri"] = toJsonValue(uri);
    j["user"] = toJsonValue(user);
    j["fileName"] = toJsonValue(fileName);
    return j;
}

QString DAVProps::toString() const {
    return RecordText(kTypeName)
        .field("uri", uri)
        .field("user", user)
        .field("fileName", fileName)
        .str();
}

}  // namespace vantrel
