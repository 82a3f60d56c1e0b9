#include "platform/wifi_ssid.h"

namespace vantrel {

QCoro::Task<std::optional<QString>> FixedWifiSsid::getSsid() { co_return m_ssid; }

WifiSsidManager& WifiSsidManager::instance() {
    static FixedWifiSsid instance;
    return instance;
}

}  // namespace vantrel
