#pragma once

#include <QStringList>

#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// Hosts the system proxy leaves alone unless the user says otherwise.
QStringList defaultBypassDomain();

// The Windows system proxy and its bypass list, and two DNS and route options.
struct NetworkProps {
    bool systemProxy = false;
    QStringList bypassDomain = defaultBypassDomain();
    RouteMode routeMode = RouteMode::config;
    bool autoSetSystemDns = true;
    bool appendSystemDns = false;  // add "system://" to the generated nameservers

    static constexpr const char* kTypeName = "NetworkProps";
    static NetworkProps fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const NetworkProps&) const = default;
};

}  // namespace vantrel
