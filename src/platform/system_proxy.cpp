/*
 * Switches the system proxy on and off by handing named values to a settings store. The facade
 * owns a platform object and passes its answer back unchanged, so an empty answer stays distinct
 * from no.
 */
#include "platform/system_proxy.h"

namespace vantrel {

InternetSettingsProxy::InternetSettingsProxy(InternetSettingsStore store) : m_store(std::move(store)) {}

QCoro::Task<std::optional<bool>> InternetSettingsProxy::startProxy(int port, QStringList bypassDomain) {
    // A port outside 1 to 65535 is refused before anything is written, so the present settings
    // stay as they are.
    if (port < 1 || port > 65535) co_return false;
    co_return m_store.write({
        {QStringLiteral("ProxyEnable"), quint32(1)},
        {QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1:%1").arg(port)},
        {QStringLiteral("ProxyOverride"), bypassDomain.join(QLatin1Char(';'))},
    });
}

QCoro::Task<std::optional<bool>> InternetSettingsProxy::stopProxy() {
    // Only the switch is in this write; server and bypass list are left out, and the next start
    // supplies both again.
    co_return m_store.write({{QStringLiteral("ProxyEnable"), quint32(0)}});
}

ProxyChannel::ProxyChannel(std::unique_ptr<ProxyPlatform> platform) : m_platform(std::move(platform)) {}

std::unique_ptr<ProxyPlatform> ProxyChannel::createProxyPlatform() { return std::make_unique<InternetSettingsProxy>(); }

QCoro::Task<std::optional<bool>> ProxyChannel::startProxy(int port, QStringList bypassDomain) {
    auto starting = m_platform->startProxy(port, std::move(bypassDomain));
    const std::optional<bool> answer = co_await std::move(starting);
    co_return answer;
}

QCoro::Task<std::optional<bool>> ProxyChannel::stopProxy() {
    auto stopping = m_platform->stopProxy();
    const std::optional<bool> answer = co_await std::move(stopping);
    co_return answer;
}

}  // namespace vantrel
