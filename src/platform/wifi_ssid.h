#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantrel {

// The name of the current Wi-Fi network, through the app's channel "wifi_ssid";
// none when the computer is not on Wi-Fi.
class WifiSsidManager {
public:
    virtual ~WifiSsidManager() = default;
    virtual QCoro::Task<std::optional<QString>> getSsid() = 0;

    static WifiSsidManager& instance();
};

// The Linux side: no portable way to read the name, so it answers what it was
// given (none at first).
class FixedWifiSsid : public WifiSsidManager {
public:
    QCoro::Task<std::optional<QString>> getSsid() override;
    void setSsid(std::optional<QString> ssid) { m_ssid = std::move(ssid); }

private:
    std::optional<QString> m_ssid;
};

}  // namespace vantrel
