#pragma once

#include <memory>

#include <QCoroTask>
#include <QString>

#include "common/ordered_set.h"
#include "models/core_reports.h"
#include "models/external_provider.h"

namespace vantrel {

class AppActions;
struct ActionContext;

// What the proxies views and the core's events change about proxies: the
// proxy chosen in a group, delays, provider refreshes, the remembered view
// settings of the current profile, and the group list rebuilt from the core.
class ProxiesAction {
public:
    explicit ProxiesAction(AppActions& actions);
    ProxiesAction(const ProxiesAction&) = delete;
    ProxiesAction& operator=(const ProxiesAction&) = delete;

    // Sends the choice, then closes (or resets) the open connections and
    // asks for a new exit-address check.
    QCoro::Task<> changeProxy(QString groupName, QString proxyName);
    // A user's pick: only the last pick of a burst in a group reaches the
    // core, then the groups are refreshed. Each group waits on its own, so
    // picks in two groups both arrive.
    void changeProxyDebounce(const QString& groupName, const QString& proxyName);
    void setDelay(const Delay& delay);
    // "" when the core refreshed the provider, else the core's error text.
    // The provider's updating flag is always lowered.
    QCoro::Task<QString> updateProvider(ExternalProvider provider);
    void updateCurrentUnfoldSet(const OrderedSet<QString>& value);
    void updateCurrentGroupName(const QString& groupName);

    // Refills the group list from the core. A refresh that a later one has
    // already overtaken changes nothing.
    QCoro::Task<> updateGroups();
    void updateGroupsDebounce();

private:
    ActionContext& context() const;

    AppActions& m_actions;
    quint64 m_groupsStarted = 0;  // refreshes begun
    quint64 m_groupsShown = 0;    // the newest refresh whose result is shown
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
