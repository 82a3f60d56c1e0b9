#include "platform/wifi_ssid.h"

namespace vantrel {

QCoro::Task<WifiSsidReading> FixedWifiSsid::getSsid() { co_return m_reading; }

// Windows builds take the one in windows/.
#ifndef Q_OS_WIN
WifiSsidManager& WifiSsidManager::instance() {
    static FixedWifiSsid instance;
    return instance;
}
#endif

}  // namespace vantrel
