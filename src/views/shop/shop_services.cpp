/*
 * Picks the functions the shop pages use: an installed set, else defaults built once on first use.
 * The defaults look up the session at each call, so they follow a session that starts, ends or
 * changes later. An installed set replaces the defaults whole; its empty functions are not filled
 * in.
 */
#include "views/shop/shop_services.h"

#include <QDesktopServices>

#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"

namespace vantrel {

namespace {

// Gives refreshUser something to await when there is no session.
QCoro::Task<> nothing() { co_return; }

ShopServices defaults() {
    ShopServices s;
    s.api = []() -> MarlowenApi* {
        MarlowenSession* session = marlowenSession();
        return session ? &session->api() : nullptr;
    };
    s.token = [] { return signInToken(marlowenSession()); };
    s.refreshUser = []() -> QCoro::Task<> {
        MarlowenSession* session = marlowenSession();
        return session ? session->auth().refreshUser() : nothing();
    };
    s.importSubscription = [] { return homeServices().importMarlowenSubscription(); };
    s.openLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return s;
}

std::optional<ShopServices>& installed() {
    static std::optional<ShopServices> services;
    return services;
}

}  // namespace

// Do not keep the reference across setShopServices, which can replace or destroy what it refers
// to.
const ShopServices& shopServices() {
    static const ShopServices fallback = defaults();
    return installed() ? *installed() : fallback;
}

void setShopServices(std::optional<ShopServices> services) { installed() = std::move(services); }

}  // namespace vantrel
