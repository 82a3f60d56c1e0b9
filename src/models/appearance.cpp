#include "models/appearance.h"

#include <algorithm>

#include "common/text_form.h"

namespace vantrel {

ProxiesStyleProps ProxiesStyleProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const ProxiesStyleProps d;
    return ProxiesStyleProps{
        jsonField(j, "type", d.type),
        jsonField(j, "sortType", d.sortType),
        jsonField(j, "layout", d.layout),
        jsonField(j, "iconStyle", d.iconStyle),
        jsonField(j, "cardType", d.cardType),
    };
}

Json ProxiesStyleProps::toJson() const {
    Json j = Json::object();
    j["type"] = toJsonValue(type);
    j["sortType"] = toJsonValue(sortType);
    j["layout"] = toJsonValue(layout);
    j["iconStyle"] = toJsonValue(iconStyle);
    j["cardType"] = toJsonValue(cardType);
    return j;
}

QString ProxiesStyleProps::toString() const {
    return RecordText(kTypeName)
        .field("type", type)
        .field("sortType", sortType)
        .field("layout", layout)
        .field("iconStyle", iconStyle)
        .field("cardType", cardType)
        .str();
}

WindowProps WindowProps::fromJson(const Json& j) {
    requireJsonObject(j);
    return WindowProps{
        jsonField<double>(j, "width", 0),
        jsonField<double>(j, "height", 0),
        jsonOptional<double>(j, "top"),
        jsonOptional<double>(j, "left"),
    };
}

Json WindowProps::toJson() const {
    Json j = Json::object();
    j["width"] = toJsonValue(width);
    j["height"] = toJsonValue(height);
    j["top"] = toJsonValue(top);
    j["left"] = toJsonValue(left);
    return j;
}

QString WindowProps::toString() const {
    return RecordText(kTypeName).field("width", width).field("height", height).field("top", top).field("left", left).str();
}

QSizeF WindowProps::size() const {
    if (width <= 0 || height <= 0) return QSizeF(1040, 760);
    return QSizeF(std::max(width, 900.0), std::max(height, 660.0));
}

}  // namespace vantrel
