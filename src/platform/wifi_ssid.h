#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantrel {

// What a look at the Wi-Fi gave: the network's name, none when the computer
// is not on Wi-Fi, or none with `locationDenied` when the system would not
// tell it (Windows 11 24H2 and later give it only to apps allowed to use the
// location).
struct WifiSsidReading {
    std::optional<QString> ssid;
    bool locationDenied = false;
};

// The name of the current Wi-Fi network, through the app's channel "wifi_ssid".
class WifiSsidManager {
public:
    virtual ~WifiSsidManager() = default;
    virtual QCoro::Task<WifiSsidReading> getSsid() = 0;

    static WifiSsidManager& instance();
};

// The Linux side: no portable way to read the name, so it answers what it was
// given (none at first).
class FixedWifiSsid : public WifiSsidManager {
public:
    QCoro::Task<WifiSsidReading> getSsid() override;
    void setSsid(std::optional<QString> ssid) { m_reading = {std::move(ssid), false}; }
    // As the system answers an app that may not use the location.
    void setLocationDenied() { m_reading = {std::nullopt, true}; }

private:
    WifiSsidReading m_reading;
};

}  // namespace vantrel
