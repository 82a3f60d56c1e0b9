#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QStringList>

#include "platform/internet_settings.h"

namespace vantrel {

// The platform side of the system-proxy channel "proxy": "StartProxy" points
// the current user's system proxy at the local mixed port with a bypass list,
// "StopProxy" switches it off. Each answers yes, no or nothing; a channel
// that fails raises.
class ProxyPlatform {
public:
    virtual ~ProxyPlatform() = default;
    virtual QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain) = 0;
    virtual QCoro::Task<std::optional<bool>> stopProxy() = 0;
};

// Writes the Internet Settings values the way the Windows side does:
// "ProxyEnable" 1 or 0, "ProxyServer" "127.0.0.1:<port>", "ProxyOverride"
// the bypass list joined by ";".
class InternetSettingsProxy : public ProxyPlatform {
public:
    explicit InternetSettingsProxy(InternetSettingsStore store = InternetSettingsStore());

    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain) override;
    QCoro::Task<std::optional<bool>> stopProxy() override;

private:
    InternetSettingsStore m_store;
};

// The app's facade of the system-proxy channel.
class ProxyChannel {
public:
    explicit ProxyChannel(std::unique_ptr<ProxyPlatform> platform = createProxyPlatform());

    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain);
    QCoro::Task<std::optional<bool>> stopProxy();

    static std::unique_ptr<ProxyPlatform> createProxyPlatform();

private:
    std::unique_ptr<ProxyPlatform> m_platform;
};

}  // namespace vantrel
