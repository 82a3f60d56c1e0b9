/*
 * Chooses the proxy for each HTTP request from live app state. A client made by createHttpClient
 * has a factory that Qt asks per request; the factory passes the URL to handleFindProxy and turns
 * the text it gets back into a QNetworkProxy. The running flag, the suspend flag and the mixed
 * port are read at that moment, so a change applies to the next request without a new client.
 */
#include "network/http_overrides.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include "common/log.h"

namespace vantrel {

namespace {

// Turns the directive into Qt's proxy for each request of one client. Qt's
// own process-wide proxy setting always goes direct for loopback hosts, so
// every client gets one of these instead.
class DirectiveProxyFactory : public QNetworkProxyFactory {
public:
    explicit DirectiveProxyFactory(const VantrelHttpOverrides& overrides) : m_overrides(overrides) {}

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString directive = m_overrides.handleFindProxy(query.url());
        static const QString prefix = QStringLiteral("PROXY ");
        if (directive.startsWith(prefix)) {
            // For "PROXY localhost:7890" this leaves "localhost:7890"; the last colon, at index 9,
            // splits it into the host and port 7890. The list returned has this one entry, so a
            // request does not fall back to a direct route when the port refuses it.
            const QString address = directive.mid(prefix.size());
            const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
            return {QNetworkProxy(QNetworkProxy::HttpProxy, address.left(colon), quint16(address.mid(colon + 1).toUInt()))};
        }
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }

private:
    const VantrelHttpOverrides& m_overrides;
};

std::shared_ptr<VantrelHttpOverrides>& installed() {
    static std::shared_ptr<VantrelHttpOverrides> instance;
    return instance;
}

}  // namespace

VantrelHttpOverrides::VantrelHttpOverrides(const Readable<bool>& isStartProvider, const Readable<bool>& suspendProvider,
                                           const Readable<PatchClashConfig>& patchClashConfigProvider)
    : m_isStart(isStartProvider), m_suspend(suspendProvider), m_patchClashConfig(patchClashConfigProvider) {}

QString VantrelHttpOverrides::handleFindProxy(const QUrl& url) const {
    static const QString direct = QStringLiteral("DIRECT");
    if (url.host() == u"127.0.0.1") return direct;
    const bool isStart = m_isStart.get();
    const bool suspended = m_suspend.get();
    appLog(QStringLiteral("find ") + redactedUrl(url) + QStringLiteral(" proxy: ") +
           (isStart ? QStringLiteral("true") : QStringLiteral("false")));
    if (isStart && !suspended) return QStringLiteral("PROXY localhost:%1").arg(m_patchClashConfig.get().mixedPort);
    return direct;
}

std::unique_ptr<HttpClient> VantrelHttpOverrides::createHttpClient(std::function<QByteArray()> defaultUserAgent) const {
    auto client = std::make_unique<HttpClient>(std::move(defaultUserAgent));
    // The access manager takes ownership of the factory, which keeps only a reference to these
    // overrides.
    client->setProxyFactory(new DirectiveProxyFactory(*this));
    return client;
}

void VantrelHttpOverrides::install(std::shared_ptr<VantrelHttpOverrides> overrides) { installed() = std::move(overrides); }

// Gives a shared copy, so the overrides a caller holds stay alive after another install replaces
// them.
std::shared_ptr<VantrelHttpOverrides> VantrelHttpOverrides::current() { return installed(); }

}  // namespace vantrel
