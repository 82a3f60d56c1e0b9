#pragma once

#include <optional>

#include <QStringList>

#include "common/json.h"
#include "common/ordered_map.h"
#include "enum/enums.h"
#include "models/dns.h"

namespace vantrel {

// The core's TUN section.
struct Tun {
    bool enable = false;
    QString device = QStringLiteral("Marlowen marlowen");
    bool autoRoute = false;
    TunStack stack = TunStack::mixed;
    QStringList dnsHijack{QStringLiteral("any:53")};
    QStringList routeAddress;

    static constexpr const char* kTypeName = "Tun";
    static Tun fromJson(const Json& j);
    // Never fails: null, or anything wrong inside, gives the default section as a whole.
    static Tun safeFormJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Tun&) const = default;

    // The section as sent to the core on this platform: the core routes into
    // the adapter itself, whatever the route mode.
    Tun getRealTun(RouteMode routeMode) const;
};

// Where the core downloads its geodata files.
struct GeoXUrl {
    QString mmdb = QStringLiteral("https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geoip.metadb");
    QString asn = QStringLiteral("https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/GeoLite2-ASN.mmdb");
    QString geoip = QStringLiteral("https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geoip.dat");
    QString geosite = QStringLiteral("https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geosite.dat");

    static constexpr const char* kTypeName = "GeoXUrl";
    static GeoXUrl fromJson(const Json& j);
    // Never fails: null, or anything wrong inside, gives the default addresses.
    static GeoXUrl safeFormJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const GeoXUrl&) const = default;
};

// The core settings the app lays over every profile, with the core's own keys.
struct PatchClashConfig {
    int mixedPort = 27890;
    int socksPort = 0;
    int port = 0;
    int redirPort = 0;
    int tproxyPort = 0;
    Mode mode = Mode::rule;
    bool allowLan = false;
    // A stored patch without "log-level" reads as error; see fromJson.
    LogLevel logLevel = LogLevel::info;
    bool ipv6 = false;
    FindProcessMode findProcessMode = FindProcessMode::always;
    int keepAliveInterval = 30;
    bool unifiedDelay = true;
    bool tcpConcurrent = true;
    Tun tun;
    Dns dns;
    GeoXUrl geoXUrl;
    GeodataLoader geodataLoader = GeodataLoader::memconservative;
    std::optional<QString> globalUa;  // none: the generator writes the app's own User-Agent
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    OrderedMap<QString, QString> hosts;

    static constexpr const char* kTypeName = "PatchClashConfig";
    static PatchClashConfig fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const PatchClashConfig&) const = default;
};

}  // namespace vantrel
