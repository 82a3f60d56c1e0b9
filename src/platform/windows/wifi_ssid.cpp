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
    QCoro::Task<std::optional<QString>> getSsid() override {
        QFuture<std::optional<std::wstring>> reading = QtConcurrent::run([] { return win32::currentWifiSsid(); });
        const std::optional<std::wstring> ssid = co_await reading;
        if (!ssid) co_return std::nullopt;
        co_return QString::fromStdWString(*ssid);
    }
};

}  // namespace

WifiSsidManager& WifiSsidManager::instance() {
    static WlanWifiSsid instance;
    return instance;
}

}  // namespace vantrel
