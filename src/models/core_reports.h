#pragma once

#include <map>
#include <optional>

#include <QString>

#include "common/json.h"

// Small values the core, or a public address lookup, reports.

namespace vantrel {

// The result of one delay test.
struct Delay {
    QString name;  // the proxy tested
    QString url;   // the URL the test used
    // Milliseconds when positive; 0 while the test runs; negative when it failed.
    std::optional<int> value;

    static constexpr const char* kTypeName = "Delay";
    static Delay fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Delay&) const = default;
};

// Measured delays: test URL → proxy name → delay (none: no value reported).
using DelayMap = std::map<QString, std::map<QString, std::optional<int>>>;

// A traffic sample (bytes per second) or a running total (bytes).
struct Traffic {
    double up = 0;
    double down = 0;

    static constexpr const char* kTypeName = "Traffic";
    static Traffic fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Traffic&) const = default;

    double speed() const { return up + down; }
    // "↑ 1KB/s   ↓ 2MB/s".
    QString speedText() const;
    // "1KB ↑ 2MB ↓".
    QString desc() const;
};

// The exit address the lookup services see.
struct IpInfo {
    QString ip;
    QString countryCode;

    static constexpr const char* kTypeName = "IpInfo";
    // One parser per shape of lookup answer; each fails with the FormatError
    // "invalid json" unless both of its keys hold texts.
    static IpInfo fromIpCountryJson(const Json& j);
    static IpInfo fromIpCountryCodeJson(const Json& j);
    static IpInfo fromIpCcJson(const Json& j);
    static IpInfo fromQueryCountryCodeJson(const Json& j);

    QString toString() const;
    bool operator==(const IpInfo&) const = default;
};

// An installed application package; it carries nothing on this platform.
struct Package {
    static constexpr const char* kTypeName = "Package";
    QString toString() const { return QStringLiteral("Package()"); }
    bool operator==(const Package&) const = default;
};

}  // namespace vantrel
