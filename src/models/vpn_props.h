/*
 * Holds the VPN settings as two plain value records, one inside the other, that compare member by
 * member. The initialisers double as the fallbacks for keys missing from stored JSON, so changing
 * one also changes how older data reads.
 */
#pragma once

#include <QStringList>

#include "common/json.h"
#include "enum/enums.h"

// A platform VPN service's settings: stored and carried, not acted on here.

namespace vantrel {

// Which applications the VPN takes.
struct AccessControlProps {
    bool enable = false;
    AccessControlMode mode = AccessControlMode::rejectSelected;
    QStringList acceptList;
    QStringList rejectList;
    AccessSortType sort = AccessSortType::none;
    bool isFilterSystemApp = true;
    bool isFilterNonInternetApp = true;

    static constexpr const char* kTypeName = "AccessControlProps";
    static AccessControlProps fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    // List order counts: the same applications in another order compare unequal.
    bool operator==(const AccessControlProps&) const = default;
};

// The member order is relied on by fromJson, which fills the record by position.
struct VpnProps {
    bool enable = true;
    bool systemProxy = true;
    bool ipv6 = false;
    bool allowBypass = true;
    bool dnsHijacking = false;
    AccessControlProps accessControlProps;

    static constexpr const char* kTypeName = "VpnProps";
    static VpnProps fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const VpnProps&) const = default;
};

}  // namespace vantrel
