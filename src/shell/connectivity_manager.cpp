/*
 * Turns changes of the network connections into app state. onChanged either starts reading the
 * Wi-Fi name or clears the stored one at once, then hands the same list to the callback without
 * waiting for the read. ConnectivityReaction has the shape of that callback: it refreshes the
 * local address and compares the list with the previous one to decide on a new exit-address check.
 */
#include "shell/connectivity_manager.h"

#include <QPointer>

#include "common/log.h"
#include "common/task.h"
#include "platform/wifi_ssid.h"
#include "providers/app_state_providers.h"

namespace vantrel {

ConnectivityManager::ConnectivityManager(ConnectivityService& service, WifiSsidManager& wifi, AppStateProviders& app,
                                         std::function<void(const QList<ConnectivityResult>&)> onConnectivityChanged,
                                         QObject* parent)
    : QObject(parent), m_wifi(wifi), m_app(app), m_onConnectivityChanged(std::move(onConnectivityChanged)) {
    connect(&service, &ConnectivityService::changed, this, &ConnectivityManager::onChanged);
}

void ConnectivityManager::onChanged(const QList<ConnectivityResult>& kinds) {
    if (kinds.contains(ConnectivityResult::wifi)) {
        // The manager may be destroyed while the name is being asked for. It is passed as a
        // QPointer, which is then null, and the coroutine ends before it writes any state.
        auto read = [](QPointer<ConnectivityManager> self, WifiSsidManager& wifi, AppStateProviders& app) -> QCoro::Task<> {
            auto asking = wifi.getSsid();
            const WifiSsidReading reading = co_await std::move(asking);
            if (!self) co_return;
            app.currentSSIDProvider.set(reading.ssid);
            app.wifiNameDeniedProvider.set(reading.locationDenied);
            appLog(QStringLiteral("Wi-fi SSID: ") + reading.ssid.value_or(QStringLiteral("null")) + QLatin1Char(' '));
            // Once a run: it stays so until the user changes the setting.
            if (reading.locationDenied && !self->m_deniedLogged) {
                self->m_deniedLogged = true;
                appLog(QStringLiteral("Wi-fi SSID: the system does not give the network's name without location "
                                      "permission; excluded Wi-Fi networks cannot be recognised"),
                       LogLevel::warning);
            }
        };
        spawn(read(this, m_wifi, m_app), QStringLiteral("wifi ssid"));
    } else {
        // Off Wi-Fi no name is asked for, so an earlier refusal is cleared along with the name.
        m_app.currentSSIDProvider.set(std::nullopt);
        m_app.wifiNameDeniedProvider.set(false);
    }
    // Runs on both branches. On Wi-Fi the new name may not be stored yet when the callback is
    // called.
    if (m_onConnectivityChanged) m_onConnectivityChanged(kinds);
}

ConnectivityReaction::ConnectivityReaction(AppStateProviders& app, std::function<void()> updateLocalIp)
    : m_app(app), m_updateLocalIp(std::move(updateLocalIp)) {}

void ConnectivityReaction::operator()(const QList<ConnectivityResult>& kinds) {
    appLog(QStringLiteral("connectivityChanged ") + connectivityText(kinds));
    if (m_updateLocalIp) m_updateLocalIp();
    const bool hasVpn = kinds.contains(ConnectivityResult::vpn);
    // Starting from false, the lists [wifi], [wifi, vpn], [vpn], [wifi] raise the counter on the
    // first and third: the second brings the VPN and the fourth loses it.
    if (hasVpn == m_hadVpn) m_app.addCheckIpNum();
    m_hadVpn = hasVpn;
}

}  // namespace vantrel
