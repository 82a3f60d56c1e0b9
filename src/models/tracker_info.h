#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// Endpoints and context of one connection. Every key may be missing.
struct Metadata {
    qint64 uid = 0;  // 0: none
    QString network;
    QString sourceIP;
    QString sourcePort;
    QString destinationIP;
    QString destinationPort;
    QString host;
    std::optional<DnsMode> dnsMode;
    QString process;
    QString processPath;
    QString remoteDestination;
    std::vector<QString> sourceGeoIP;
    std::vector<QString> destinationGeoIP;
    QString destinationIPASN;
    QString sourceIPASN;
    QString specialRules;
    QString specialProxy;

    static constexpr const char* kTypeName = "Metadata";
    // An unknown "dnsMode" raises an ArgumentError naming the four modes.
    static Metadata fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Metadata&) const = default;
};

// One connection (or request) the core tracks.
struct TrackerInfo {
    QString id;
    qint64 upload = 0;
    qint64 download = 0;
    QDateTime start;
    Metadata metadata;
    std::vector<QString> chains;  // proxies and groups that carry it, in the core's order
    QString rule;
    QString rulePayload;
    std::optional<qint64> downloadSpeed;
    std::optional<qint64> uploadSpeed;

    static constexpr const char* kTypeName = "TrackerInfo";
    static TrackerInfo fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const TrackerInfo&) const = default;

    // "tcp://host/1.2.3.4:443", an empty host or address left out.
    QString desc() const;
    // "process(uid)", the uid only when it is not 0.
    QString progressText() const;
};

}  // namespace vantrel
