#pragma once

#include <memory>

#include <QJsonObject>

class QQuickItem;

namespace vantrel {
class MarlowenSession;
class HomeServices;
}  // namespace vantrel

// The dashboard's state for a picture, from the fixture's "dashboard" object:
// "signIn" {"email", "password"} over the stand-in service, "profile" (a
// current profile), "running" ("systemProxy", "tun" or "both"), "suspended",
// "traffics" (that many speed samples and their total), "serviceProfile"
// (the service's subscription, fetched today at 09:05), "import"
// ("importing" or "failed"), "tap" (a tap on the connect button once drawn),
// "avatar" (the account's avatar id), "avatarPicker" (the picker open) and
// "edit" (the page in edit mode).
class ViewDashboard {
public:
    ViewDashboard();
    ~ViewDashboard();
    bool apply(const QJsonObject& dashboard, vantrel::MarlowenSession* session);
    void afterLoad(QQuickItem* root);

private:
    QJsonObject m_fixture;
    std::unique_ptr<vantrel::HomeServices> m_services;
};
