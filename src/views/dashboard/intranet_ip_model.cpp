/*
 * Shows the device's local address, read from the provider on each call, and signals QML when it
 * changes.
 */
#include "views/dashboard/intranet_ip_model.h"

#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"

namespace vantrel {

IntranetIpModel::IntranetIpModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.localIpProvider.listenChanges([this] { emit changed(); });
}

bool IntranetIpModel::known() const {
    AppContainer* c = appContainer();
    return c && c->app.localIpProvider().has_value();
}

QString IntranetIpModel::address() const {
    if (!known()) return {};
    // known() has just confirmed both the container and a value; an empty value becomes the "no
    // network" label.
    const QString address = *appContainer()->app.localIpProvider();
    return address.isEmpty() ? AppLocalizations::current().noNetwork() : address;
}

}  // namespace vantrel
