/*
 * Translates Qt's network information into connection kinds and announces changes. Both Qt signals
 * lead to read(), which picks a single kind and hands it to report(), where repeats are dropped.
 * The constructor only connects, so current() stays empty until something is reported.
 */
#include "platform/connectivity.h"

#include <QNetworkInformation>
#include <QStringList>

namespace vantrel {

// An empty list gives "[]"; a list with wifi alone gives "[ConnectivityResult.wifi]".
QString connectivityText(const QList<ConnectivityResult>& kinds) {
    QStringList names;
    for (const auto kind : kinds) names << QStringLiteral("ConnectivityResult.") + enumName(kind);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void ConnectivityService::report(const QList<ConnectivityResult>& kinds) {
    // The flag lets a first report through even when it is an empty list, which would equal the
    // initial m_current.
    if (m_reported && kinds == m_current) return;
    m_reported = true;
    // Stored before the signal, so a slot that calls current() already sees the new list.
    m_current = kinds;
    emit changed(kinds);
}

NetworkInformationConnectivity::NetworkInformationConnectivity(QObject* parent) : ConnectivityService(parent) {
    if (!QNetworkInformation::loadDefaultBackend()) return;
    auto* info = QNetworkInformation::instance();
    if (!info) return;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkInformationConnectivity::read);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkInformationConnectivity::read);
}

void NetworkInformationConnectivity::read() {
    const auto* info = QNetworkInformation::instance();
    if (!info) return;
    // Tested before the medium, so a disconnected computer reports none whatever medium is named.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
        report({ConnectivityResult::none});
        return;
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: report({ConnectivityResult::ethernet}); break;
    case QNetworkInformation::TransportMedium::WiFi: report({ConnectivityResult::wifi}); break;
    case QNetworkInformation::TransportMedium::Cellular: report({ConnectivityResult::mobile}); break;
    case QNetworkInformation::TransportMedium::Bluetooth: report({ConnectivityResult::bluetooth}); break;
    default: report({ConnectivityResult::other}); break;
    }
}

}  // namespace vantrel
