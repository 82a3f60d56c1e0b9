#pragma once

#include <optional>

#include <QString>

namespace vantrel {

// Readers of the text that Windows commands print.

// One value as "reg query <key> /v <name>" prints it.
struct RegistryValue {
    QString type;  // "REG_DWORD", "REG_SZ" …
    QString data;  // as printed: "0x1", "127.0.0.1:27890" …
    bool operator==(const RegistryValue&) const = default;
};
std::optional<RegistryValue> parseRegQueryValue(const QString& output, const QString& valueName);

// Whether an Internet Settings "ProxyServer" value sends traffic to this
// machine's `port`: the plain "host:port" form, or the per-protocol form
// ("http=host:port;https=host:port"), where every entry must name a loopback
// host and exactly that port.
bool proxyServerPointsAt(const QString& proxyServer, int port);

// Whether "route print -4" shows a route in 198.18.0.0/15, where the core's
// TUN device and fake-IP range live.
bool routeTableHasTunRoute(const QString& output);

}  // namespace vantrel
