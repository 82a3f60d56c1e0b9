#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace vantrel {

class MarlowenApi;

// What the shop, payment and orders pages need of the service session, the
// import and the platform. The app's defaults read the running session; a
// test installs its own.
struct ShopServices {
    std::function<MarlowenApi*()> api;
    // The sign-in token, read each time it is needed.
    std::function<std::optional<QString>()> token;
    std::function<QCoro::Task<>()> refreshUser;
    std::function<QCoro::Task<bool>()> importSubscription;
    // Opens a link in the external browser.
    std::function<bool(const QUrl&)> openLink;
    // Between two checks of a payment's order.
    std::chrono::milliseconds pollInterval{3000};
};

// The installed services, else the app's defaults.
const ShopServices& shopServices();
// nullopt puts the defaults back.
void setShopServices(std::optional<ShopServices> services);

}  // namespace vantrel
