/*
 * Defines the messages exchanged with the core and their JSON forms. Requests and parameter
 * records are only written here, while `ActionResult` and `CoreEvent` can also be read. Their
 * readers share `readNamed`, which turns a name into an enumeration value or throws an
 * `ArgumentError` listing the accepted names. `ActionResult::toResult` then turns a reply into a
 * success carrying its data or an error carrying that data as text. The `toString` methods use the
 * member names, not the JSON keys.
 */
#include "models/core_protocol.h"

#include <QStringList>

#include "common/text_form.h"

namespace vantrel {

namespace {

// Built from the enumeration itself, so the error texts follow when a value is added.
template <typename E>
QString supportedNames() {
    QStringList names;
    for (auto e : enumValues<E>()) names << enumName(e);
    return names.join(QStringLiteral(", "));
}

// `[[noreturn]]` lets `readNamed` end in a call to one of these helpers without a return after it.
[[noreturn]] void missingValue(const QString& supported) {
    throw ArgumentError(QStringLiteral("A value must be provided. Supported values: ") + supported);
}

[[noreturn]] void unsupportedValue(const Json& value, const QString& supported) {
    throw ArgumentError(QStringLiteral("`") + jsonValueText(value) + QStringLiteral("` is not one of the supported values: ") +
                        supported);
}

// A required enumeration given by its name, with the stated error texts.
template <typename E>
E readNamed(const Json& obj, const char* key) {
    // A missing key and a null value get the same error, distinct from the one for a value that is
    // present but unknown.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) missingValue(supportedNames<E>());
    // A value that is not a string, or a string that names no enumerator, falls through to the
    // error below.
    if (it->is_string())
        if (auto e = enumFromName<E>(fromStd(it->get<std::string>()))) return *e;
    unsupportedValue(*it, supportedNames<E>());
}

}  // namespace

QString jsonValueText(const Json& value) {
    // A string is returned bare, without the quotes and escapes of its JSON form, since the text
    // is put into messages.
    if (value.is_string()) return fromStd(value.get<std::string>());
    if (value.is_null()) return QStringLiteral("null");
    return dumpJson(value);
}

Json Action::toJson() const {
    Json j = Json::object();
    j["method"] = toJsonValue(method);
    j["data"] = data;
    j["id"] = toJsonValue(id);
    return j;
}

QString Action::toString() const {
    return RecordText(kTypeName).field("method", method).field("data", dumpJson(data)).field("id", id).str();
}

ActionResult ActionResult::fromJson(const Json& j) {
    requireJsonObject(j);
    ActionResult r;
    r.method = readNamed<ActionMethod>(j, "method");
    // `data` is taken as it is, whatever its kind, null included; its meaning is left to whoever
    // handles the method.
    if (auto it = j.find("data"); it != j.end()) r.data = *it;
    if (auto it = j.find("id"); it != j.end() && !it->is_null()) {
        // Null was let through above, so the expected type is reported as "String?"; a number is
        // rejected, not converted.
        if (!it->is_string()) throwJsonKind(*it, "String?");
        r.id = fromStd(it->get<std::string>());
    }
    if (auto it = j.find("code"); it != j.end() && !it->is_null()) {
        // The kind is tested before the value, so 0.0 or "0" is refused although it looks like
        // zero. A code of 1 gives "`1` is not one of the supported values: 0, -1". An absent or
        // null code leaves the member's default.
        if (it->is_number_integer() && it->get<std::int64_t>() == 0) r.code = ResultType::success;
        else if (it->is_number_integer() && it->get<std::int64_t>() == -1) r.code = ResultType::error;
        else unsupportedValue(*it, QStringLiteral("0, -1"));
    }
    return r;
}

Json ActionResult::toJson() const {
    Json j = Json::object();
    j["method"] = toJsonValue(method);
    j["data"] = data;
    j["id"] = toJsonValue(id);
    // Written as a number through `resultTypeCode`, whereas `method` goes through `toJsonValue`;
    // the reader expects a number here.
    j["code"] = resultTypeCode(code);
    return j;
}

QString ActionResult::toString() const {
    return RecordText(kTypeName).field("method", method).field("data", dumpJson(data)).field("id", id).field("code", code).str();
}

Result<Json> ActionResult::toResult() const {
    if (code == ResultType::success) return Result<Json>::success(data);
    // On failure the core's `data` is the error message: a string arrives unquoted, anything else
    // as JSON text.
    return Result<Json>::error(jsonValueText(data));
}

CoreEvent CoreEvent::fromJson(const Json& j) {
    requireJsonObject(j);
    CoreEvent e;
    // `type` is the one required key; an event without `data` is accepted and keeps the member's
    // default.
    e.type = readNamed<CoreEventType>(j, "type");
    if (auto it = j.find("data"); it != j.end()) e.data = *it;
    return e;
}

Json CoreEvent::toJson() const {
    Json j = Json::object();
    j["type"] = toJsonValue(type);
    j["data"] = data;
    return j;
}

QString CoreEvent::toString() const { return RecordText(kTypeName).field("type", type).field("data", dumpJson(data)).str(); }

Json InitParams::toJson() const {
    Json j = Json::object();
    j["home-dir"] = toJsonValue(homeDir);
    j["version"] = version;
    return j;
}

QString InitParams::toString() const { return RecordText(kTypeName).field("homeDir", homeDir).field("version", version).str(); }

UpdateParams UpdateParams::fromPatch(const PatchClashConfig& patch, RouteMode routeMode) {
    // The values bind by position, so this order must follow the members of `UpdateParams`.
    // Neighbours such as `ipv6` and `tcpConcurrent` could be swapped without a compile error. The
    // tun settings are not copied from the patch but resolved for the given route mode.
    return UpdateParams{
        patch.tun.getRealTun(routeMode), patch.mixedPort, patch.allowLan, patch.findProcessMode, patch.mode,
        patch.logLevel, patch.ipv6, patch.tcpConcurrent, patch.externalController, patch.unifiedDelay,
    };
}

Json UpdateParams::toJson() const {
    Json j = Json::object();
    j["tun"] = tun.toJson();
    // The hyphenated keys are what the receiver looks up, so renaming a member must not change
    // them.
    j["mixed-port"] = mixedPort;
    j["allow-lan"] = allowLan;
    j["find-process-mode"] = toJsonValue(findProcessMode);
    j["mode"] = toJsonValue(mode);
    j["log-level"] = toJsonValue(logLevel);
    j["ipv6"] = ipv6;
    j["tcp-concurrent"] = tcpConcurrent;
    j["external-controller"] = toJsonValue(externalController);
    j["unified-delay"] = unifiedDelay;
    return j;
}

QString UpdateParams::toString() const {
    return RecordText(kTypeName)
        .field("tun", tun)
        .field("mixedPort", mixedPort)
        .field("allowLan", allowLan)
        .field("findProcessMode", findProcessMode)
        .field("mode", mode)
        .field("logLevel", logLevel)
        .field("ipv6", ipv6)
        .field("tcpConcurrent", tcpConcurrent)
        .field("externalController", externalController)
        .field("unifiedDelay", unifiedDelay)
        .str();
}

Json SetupParams::toJson() const {
    Json j = Json::object();
    j["selected-map"] = toJsonValue(selectedMap);
    j["test-url"] = toJsonValue(testUrl);
    return j;
}

QString SetupParams::toString() const {
    return RecordText(kTypeName).field("selectedMap", selectedMap).field("testUrl", testUrl).str();
}

Json ChangeProxyParams::toJson() const {
    Json j = Json::object();
    j["group-name"] = toJsonValue(groupName);
    j["proxy-name"] = toJsonValue(proxyName);
    return j;
}

QString ChangeProxyParams::toString() const {
    return RecordText(kTypeName).field("groupName", groupName).field("proxyName", proxyName).str();
}

Json UpdateGeoDataParams::toJson() const {
    Json j = Json::object();
    // Unlike the readers above, this writer does no checking; values go out as the caller set
    // them.
    j["geo-type"] = toJsonValue(geoType);
    j["geo-name"] = toJsonValue(geoName);
    return j;
}

QString UpdateGeoDataParams::toString() const {
    return RecordText(kTypeName).field("geoType", geoType).field("geoName", geoName).str();
}

}  // namespace vantrel
