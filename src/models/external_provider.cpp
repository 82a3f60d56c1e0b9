#include "models/external_provider.h"

#include "common/text_form.h"

namespace vantrel {

std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& j) {
    if (j.is_null()) return std::nullopt;
    requireJsonObject(j);
    return SubscriptionInfo{
        jsonNumAsInt(j, "Upload", 0),
        jsonNumAsInt(j, "Download", 0),
        jsonNumAsInt(j, "Total", 0),
        jsonNumAsInt(j, "Expire", 0),
    };
}

ExternalProvider ExternalProvider::fromJson(const Json& j) {
    requireJsonObject(j);
    ExternalProvider p;
    p.name = jsonRequired<QString>(j, "name");
    p.type = jsonRequired<QString>(j, "type");
    p.path = jsonOptional<QString>(j, "path");
    const auto count = jsonOptionalNumAsInt(j, "count");
    if (!count) throw FormatError(QStringLiteral("Required key \"count\" is missing"));
    p.count = *count;
    if (auto it = j.find("subscription-info"); it != j.end()) p.subscriptionInfo = subscriptionInfoFormCore(*it);
    p.vehicleType = jsonRequired<QString>(j, "vehicle-type");
    p.updateAt = jsonRequired<QDateTime>(j, "update-at");
    return p;
}

Json ExternalProvider::toJson() const {
    Json j = Json::object();
    j["name"] = toJsonValue(name);
    j["type"] = toJsonValue(type);
    j["path"] = toJsonValue(path);
    j["count"] = count;
    j["subscription-info"] = toJsonValue(subscriptionInfo);
    j["vehicle-type"] = toJsonValue(vehicleType);
    j["update-at"] = toJsonValue(updateAt);
    return j;
}

QString ExternalProvider::toString() const {
    return RecordText(kTypeName)
        .field("name", name)
        .field("type", type)
        .field("path", path)
        .field("count", count)
        .field("subscriptionInfo", subscriptionInfo)
        .field("vehicleType", vehicleType)
        .field("updateAt", updateAt)
        .str();
}

}  // namespace vantrel
