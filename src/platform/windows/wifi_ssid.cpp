// The Wi-Fi name through the WLAN service, read on a worker thread (the
// service can be slow to answer).
#include "platform/wifi_ssid.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include "win32/wifi.h"

namespace vantrel {

namespace {

class WlanWifiSsid : public WifiSsidManager {
public:
    QCoro::Task<WifiSsidReading> getSsid() override {
        QFuture<win32::WifiReading> reading = QtConcurrent::run([] { return win32::currentWifi(); });
        const win32::WifiReading read = co_await reading;
        WifiSsidReading answer;
        if (read.ssid) answer.ssid = QString::fromStdWString(*read.ssid);
        answer.locationDenied = read.locationDenied;
        co_return answer;
    }
};

}  // namespace

WifiSsidManager& WifiSsidManager::instance() {
    static WlanWifiSsid instance;
    return instance;
}

}  // namespace vantrel
