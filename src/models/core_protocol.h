#pragma once

#include <QString>

#include "common/json.h"
#include "common/result.h"
#include "enum/enums.h"
#include "models/patch_clash_config.h"

// The messages exchanged with the proxy core: requests, replies, events and the
// argument records of the requests that take a structured argument.

namespace vantrel {

// One request to the core. `data` of a structured argument is that record's
// JSON encoded as one text (see encodeParams).
struct Action {
    ActionMethod method = ActionMethod::message;
    Json data;
    QString id;

    static constexpr const char* kTypeName = "Action";
    Json toJson() const;
    QString toString() const;
    bool operator==(const Action&) const = default;
};

// One reply of the core, and the envelope of every event (id "").
struct ActionResult {
    ActionMethod method = ActionMethod::message;
    Json data;
    std::optional<QString> id;
    ResultType code = ResultType::success;

    static constexpr const char* kTypeName = "ActionResult";
    // Raises ArgumentError for a missing or unknown method or code, FormatError
    // for an id that is neither text nor null.
    static ActionResult fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const ActionResult&) const = default;

    // An event reply: the id is present and exactly "".
    bool isEvent() const { return id && id->isEmpty(); }
    // The outcome the code tells: success with `data`, or an error whose
    // message is `data` as text.
    Result<Json> toResult() const;
};

// Something the core reports unasked.
struct CoreEvent {
    CoreEventType type = CoreEventType::log;
    Json data;

    static constexpr const char* kTypeName = "CoreEvent";
    static CoreEvent fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const CoreEvent&) const = default;
};

struct InitParams {
    QString homeDir;
    int version = 0;

    static constexpr const char* kTypeName = "InitParams";
    Json toJson() const;
    QString toString() const;
    bool operator==(const InitParams&) const = default;
};

// The core settings that may change while the core runs.
struct UpdateParams {
    Tun tun;
    int mixedPort = 0;
    bool allowLan = false;
    FindProcessMode findProcessMode = FindProcessMode::always;
    Mode mode = Mode::rule;
    LogLevel logLevel = LogLevel::info;
    bool ipv6 = false;
    bool tcpConcurrent = false;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    bool unifiedDelay = false;

    // The patch's values, with its TUN section made real for the route mode.
    static UpdateParams fromPatch(const PatchClashConfig& patch, RouteMode routeMode);

    static constexpr const char* kTypeName = "UpdateParams";
    Json toJson() const;
    QString toString() const;
    bool operator==(const UpdateParams&) const = default;
};

struct SetupParams {
    OrderedMap<QString, QString> selectedMap;
    QString testUrl;

    static constexpr const char* kTypeName = "SetupParams";
    Json toJson() const;
    QString toString() const;
    bool operator==(const SetupParams&) const = default;
};

struct ChangeProxyParams {
    QString groupName;
    QString proxyName;

    static constexpr const char* kTypeName = "ChangeProxyParams";
    Json toJson() const;
    QString toString() const;
    bool operator==(const ChangeProxyParams&) const = default;
};

struct UpdateGeoDataParams {
    QString geoType;  // "GEOIP", "GEOSITE", "MMDB" or "ASN"
    QString geoName;  // its file name in the home directory

    static constexpr const char* kTypeName = "UpdateGeoDataParams";
    Json toJson() const;
    QString toString() const;
    bool operator==(const UpdateGeoDataParams&) const = default;
};

// A record's JSON object as the one text a request carries in "data".
template <typename R>
Json encodeParams(const R& params) {
    return toStd(dumpJson(params.toJson()));
}

// "Text form" of any JSON value: a text unchanged, anything else as JSON, null as "null".
QString jsonValueText(const Json& value);

}  // namespace vantrel
