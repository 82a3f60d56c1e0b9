/*
 * Keeps the route name shown on the dashboard in step with the selected proxy of the current
 * group. Every listener leads to refresh(), which reads all the inputs again, so it doesn't matter
 * which of them changed.
 */
#include "views/dashboard/current_route_model.h"

#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"

namespace vantrel {

CurrentRouteModel::CurrentRouteModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) {
        m_subscriptions += c->views.proxiesTabStateProvider.listenChanges([this] { refresh(); });
        m_subscriptions += c->profiles.listenChanges([this] { refresh(); });
    }
    refresh();
}

void CurrentRouteModel::refresh() {
    QString name;
    bool hasProfiles = false;
    if (AppContainer* c = appContainer()) {
        hasProfiles = !c->profiles.get().empty();
        const std::optional<QString> group = c->views.proxiesTabStateProvider().currentGroupName;
        // The current group may have changed, so the subscription to the previous group's
        // selection is dropped and made anew. refresh() can itself be called from that
        // subscription.
        m_selection = {};
        if (group) {
            auto& selected = c->views.selectedProxyNameProvider(*group);
            name = selected().value_or(QString());
            m_selection = selected.listenChanges([this] { refresh(); });
        }
    }
    // Without a selected name, the text depends on whether there are any profiles to choose from.
    if (name.isEmpty()) name = hasProfiles ? AppLocalizations::current().mwAutoSelecting() : AppLocalizations::current().mwNoRouteSelected();
    if (name == m_routeName) return;
    m_routeName = name;
    emit changed();
}

void CurrentRouteModel::open() {
    if (AppContainer* c = appContainer()) c->app.currentPageLabelProvider.set(PageLabel::proxies);
}

}  // namespace vantrel
