/*
 * Carries proxy groups and the core's proxies answer between JSON, C++ values and readable text,
 * and settles which member of a group counts as selected. Reading and writing go field by field
 * over the same keys. The name search lives in findGroup, and getGroup copies what it finds.
 */
#include "models/group.h"

#include "common/text_form.h"

namespace vantrel {

Group Group::fromJson(const Json& j) {
    requireJsonObject(j);
    Group g;
    g.type = parseGroupType(jsonRequired<QString>(j, "type"));
    // computeGroups leaves "all" out of the object it passes here and adds the members itself, so
    // an absent list has to read as an empty one.
    g.all = jsonField(j, "all", QList<Proxy>{});
    g.now = jsonOptional<QString>(j, "now");
    g.hidden = jsonOptional<bool>(j, "hidden");
    g.testUrl = jsonOptional<QString>(j, "testUrl");
    g.icon = jsonField(j, "icon", QString());
    g.name = jsonRequired<QString>(j, "name");
    return g;
}

Json Group::toJson() const {
    Json j = Json::object();
    j["type"] = toJsonValue(type);
    j["all"] = toJsonValue(all);
    j["now"] = toJsonValue(now);
    j["hidden"] = toJsonValue(hidden);
    j["testUrl"] = toJsonValue(testUrl);
    j["icon"] = toJsonValue(icon);
    j["name"] = toJsonValue(name);
    return j;
}

QString Group::toString() const {
    return RecordText(kTypeName)
        .field("type", type)
        .field("all", all)
        .field("now", now)
        .field("hidden", hidden)
        .field("testUrl", testUrl)
        .field("icon", icon)
        .field("name", name)
        .str();
}

QString Group::getCurrentSelectedName(const QString& proxyName) const {
    // For a computed type the core's own pick wins, and the stored choice fills in when `now` is
    // unset or empty; otherwise the order is reversed. With now "A" and choice "B", a computed
    // group gives "A" and another gives "B".
    if (isComputedSelected(type)) return now && !now->isEmpty() ? *now : proxyName;
    if (!proxyName.isEmpty()) return proxyName;
    return now.value_or(QString());
}

std::optional<Group> getGroup(const std::vector<Group>& groups, const QString& name) {
    const Group* group = findGroup(groups, name);
    return group ? std::optional<Group>(*group) : std::nullopt;
}

const Group* findGroup(const std::vector<Group>& groups, const QString& name) {
    // The pointer leads into the caller's vector, so it lasts only until that vector reallocates
    // or goes away.
    for (const auto& group : groups)
        if (group.name == name) return &group;
    return nullptr;
}

ProxiesData ProxiesData::fromJson(const Json& j) {
    requireJsonObject(j);
    ProxiesData data;
    data.proxies = jsonRequired<std::map<QString, Json>>(j, "proxies");
    // Only the kind of each entry is checked here; its fields stay raw JSON until computeGroups
    // reads them.
    for (const auto& [name, entry] : data.proxies)
        if (!entry.is_object())
            throw FormatError(QStringLiteral("\"proxies\": \"%1\": type '%2' is not a subtype of type 'Map'")
                                  .arg(name, jsonKindName(entry)));
    data.all = jsonRequired<std::vector<QString>>(j, "all");
    return data;
}

Json ProxiesData::toJson() const {
    Json j = Json::object();
    j["proxies"] = toJsonValue(proxies);
    j["all"] = toJsonValue(all);
    return j;
}

QString ProxiesData::toString() const {
    std::map<QString, QString> entries;
    for (const auto& [name, entry] : proxies) entries.emplace(name, dumpJson(entry));
    return RecordText(kTypeName).field("proxies", entries).field("all", all).str();
}

}  // namespace vantrel
