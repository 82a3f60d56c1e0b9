#pragma once

#include <functional>

#include <QObject>

#include "platform/connectivity.h"

namespace vantrel {

class AppStateProviders;
class WifiSsidManager;

// Follows the computer's network connections: keeps the current Wi-Fi name
// (none off Wi-Fi) and whether the system refused it, and hands every change
// to the app's callback.
class ConnectivityManager : public QObject {
    Q_OBJECT
public:
    ConnectivityManager(ConnectivityService& service, WifiSsidManager& wifi, AppStateProviders& app,
                        std::function<void(const QList<ConnectivityResult>&)> onConnectivityChanged,
                        QObject* parent = nullptr);

private:
    void onChanged(const QList<ConnectivityResult>& kinds);

    WifiSsidManager& m_wifi;
    AppStateProviders& m_app;
    std::function<void(const QList<ConnectivityResult>&)> m_onConnectivityChanged;
    bool m_deniedLogged = false;
};

// The app's reaction to a connectivity change: the local address is read
// again, and the exit address re-checked unless a VPN came or went (the VPN
// reports its own change).
class ConnectivityReaction {
public:
    ConnectivityReaction(AppStateProviders& app, std::function<void()> updateLocalIp);
    void operator()(const QList<ConnectivityResult>& kinds);

private:
    AppStateProviders& m_app;
    std::function<void()> m_updateLocalIp;
    bool m_hadVpn = false;
};

}  // namespace vantrel
