#include "shell/link_manager.h"

#include <QUrl>
#include <QUrlQuery>

#include "common/log.h"
#include "platform/deep_link_server.h"

namespace vantrel {

LinkManager::LinkManager(DeepLinkServer& server, QObject* parent) : QObject(parent), m_server(server) {}

void LinkManager::initAppLinksListen(std::function<void(QString)> callback) {
    appLog(QStringLiteral("initAppLinksListen"));
    destroy();
    m_callback = std::move(callback);
    m_connection = connect(&m_server, &DeepLinkServer::linkReceived, this, &LinkManager::onAppLink);
    m_server.setDelivering(true);
    for (const QString& link : m_server.takePending()) onAppLink(link);
}

void LinkManager::destroy() {
    if (!m_connection) return;
    disconnect(m_connection);
    m_connection = {};
    m_server.setDelivering(false);
}

std::optional<QString> LinkManager::subscriptionUrl(const QString& link) {
    const QUrl url(link);
    if (url.host() != QStringLiteral("install-config")) return std::nullopt;
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("url"))) return std::nullopt;
    const QString value = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    // Only web addresses are offered for import: a link must not make the app
    // read local files or other schemes.
    const QUrl target(value, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return std::nullopt;
    return value;
}

void LinkManager::onAppLink(const QString& link) {
    appLog(QStringLiteral("onAppLink: ") + link);
    const auto url = subscriptionUrl(link);
    if (!url) return;
    if (m_callback) m_callback(*url);
}

}  // namespace vantrel
