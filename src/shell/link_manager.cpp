/*
 * Receives links from the server, sorts them and passes install requests on. initAppLinksListen
 * connects to the server and then works through the links that were waiting, so both kinds go
 * through onAppLink. That method logs a shortened form, classifies the link with readLink and
 * calls at most one callback.
 */
#include "shell/link_manager.h"

#include <QUrl>
#include <QUrlQuery>

#include "common/log.h"
#include "platform/deep_link_server.h"

namespace vantrel {

LinkManager::LinkManager(DeepLinkServer& server, QObject* parent) : QObject(parent), m_server(server) {}

void LinkManager::initAppLinksListen(std::function<void(QString)> callback, std::function<void(AppLink)> onRefused) {
    appLog(QStringLiteral("initAppLinksListen"));
    // Drops an earlier connection first; with two, a single link would be handled twice.
    destroy();
    // The callbacks must be in place before the waiting links are delivered at the end of this
    // method.
    m_callback = std::move(callback);
    m_onRefused = std::move(onRefused);
    m_connection = connect(&m_server, &DeepLinkServer::linkReceived, this, &LinkManager::onAppLink);
    m_server.setDelivering(true);
    for (const QString& link : m_server.takePending()) onAppLink(link);
}

void LinkManager::destroy() {
    // Makes a call before the first subscription, or a second call in a row, do nothing.
    if (!m_connection) return;
    disconnect(m_connection);
    m_connection = {};
    m_server.setDelivering(false);
}

AppLink LinkManager::readLink(const QString& link) {
    const QUrl url(link);
    if (url.host() != QStringLiteral("install-config")) return {};
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("url"))) return {};
    const QString value = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    // Only web addresses are offered for import: a link must not make the app
    // read local files or other schemes.
    const QUrl target(value, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    const bool web = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
    // The scheme is reported only when it is the reason: an ftp URL is refused with "ftp", an
    // https URL without a host with an empty scheme.
    if (!web || !target.isValid() || target.host().isEmpty())
        return AppLink{AppLink::Kind::refused, QString(), web ? QString() : scheme};
    return AppLink{AppLink::Kind::subscription, value, QString()};
}

QString LinkManager::loggedForm(const QString& link) {
    const QUrl url(link);
    // Text that does not parse is replaced by fixed words, because it could not be split into
    // parts that may be logged.
    if (!url.isValid() || url.scheme().isEmpty()) return QStringLiteral("(not a link)");
    return url.scheme() + QStringLiteral("://") + url.host();
}

void LinkManager::onAppLink(const QString& link) {
    appLog(QStringLiteral("onAppLink: ") + loggedForm(link));
    const AppLink read = readLink(link);
    switch (read.kind) {
    case AppLink::Kind::subscription:
        if (m_callback) m_callback(read.url);
        break;
    case AppLink::Kind::refused:
        if (m_onRefused) m_onRefused(read);
        break;
    case AppLink::Kind::other: break;
    }
}

}  // namespace vantrel
