/*
 * Carries proxy choices and provider refreshes to the core, and writes the results into the app
 * state and the current profile's record. A debounced pick runs changeProxy and then asks for a
 * debounced group refresh, which ends in updateGroups filling groupsProvider. Debounced and
 * spawned work can outlast this object, so it holds a weak pointer to m_lifetime and checks it
 * before using members again. The container and the core are reached through the shared action
 * context.
 */
#include "core/actions/proxies_action.h"

#include "common/debounce.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "providers/app_container.h"

namespace vantrel {

ProxiesAction::ProxiesAction(AppActions& actions) : m_actions(actions) {}

ActionContext& ProxiesAction::context() const { return m_actions.context(); }

QCoro::Task<> ProxiesAction::changeProxy(QString groupName, QString proxyName) {
    ActionContext& c = context();
    auto changing = c.core.changeProxy(ChangeProxyParams{groupName, proxyName});
    co_await std::move(changing);
    // The core takes the choice first, so connections opened again after this step find the new
    // proxy in place. If that call throws, neither the connections nor the check counter are
    // touched.
    if (c.container.settings.appSettingProvider().closeConnections) {
        auto closing = c.core.closeConnections();
        co_await std::move(closing);
    } else {
        auto resetting = c.core.resetConnections();
        co_await std::move(resetting);
    }
    c.container.app.addCheckIpNum();
}

void ProxiesAction::changeProxyDebounce(const QString& groupName, const QString& proxyName) {
    // One wait per group: a pick in another group must not cancel this one.
    const Tag tag(enumToString(FunctionTag::changeProxy) + QLatin1Char(':') + groupName);
    std::weak_ptr<int> alive = m_lifetime;
    debouncer().call(tag, [this, alive, groupName, proxyName] {
        if (!alive.lock()) return;
        // The lambda captures nothing and takes its values as parameters, which the coroutine
        // keeps in its own frame; captures would be lost with the lambda object while the
        // coroutine is still suspended.
        auto run = [](ProxiesAction* self, std::weak_ptr<int> alive, QString group, QString proxy) -> QCoro::Task<> {
            auto changing = self->changeProxy(std::move(group), std::move(proxy));
            co_await std::move(changing);
            // Checked a second time because the action may have been destroyed while the core was
            // answering.
            if (alive.lock()) self->updateGroupsDebounce();
        };
        spawn(run(this, alive, groupName, proxyName), QStringLiteral("change proxy"));
    });
}

void ProxiesAction::setDelay(const Delay& delay) { context().container.app.setDelay(delay); }

QCoro::Task<QString> ProxiesAction::updateProvider(ExternalProvider provider) {
    AppContainer& container = context().container;
    CoreController& core = context().core;
    const QString key = provider.updatingKey();
    try {
        auto updating = core.updateExternalProvider(provider.name);
        // No answer is a failure too: an empty text would read as success.
        const QString answer = (co_await std::move(updating)).value_or(QStringLiteral("The core did not answer in time"));
        if (!answer.isEmpty()) {
            // There are three ways out, an error text, an exception and success, and each lowers
            // the flag itself; a new early return must do so too.
            container.app.isUpdatingProvider(key).set(false);
            co_return answer;
        }
        auto reading = core.getExternalProvider(provider.name);
        const std::optional<ExternalProvider> updated = co_await std::move(reading);
        container.app.setProvider(updated);
    } catch (...) {
        container.app.isUpdatingProvider(key).set(false);
        throw;
    }
    container.app.isUpdatingProvider(key).set(false);
    co_return QString();
}

void ProxiesAction::updateCurrentUnfoldSet(const OrderedSet<QString>& value) {
    AppContainer& container = context().container;
    std::optional<Profile> profile = container.derived.currentProfileProvider();
    if (!profile) return;
    // `profile` is a copy, so the change counts only once it is put back.
    profile->unfoldSet = value;
    container.profiles.put(*profile);
}

void ProxiesAction::updateCurrentGroupName(const QString& groupName) {
    AppContainer& container = context().container;
    std::optional<Profile> profile = container.derived.currentProfileProvider();
    if (!profile || profile->currentGroupName == groupName) return;
    profile->currentGroupName = groupName;
    container.profiles.put(*profile);
}

QCoro::Task<> ProxiesAction::updateGroups() {
    std::weak_ptr<int> alive = m_lifetime;
    AppContainer& container = context().container;
    CoreController& core = context().core;
    // Numbers refreshes in starting order. If 1 and 2 are both running and 2 finishes first,
    // m_groupsShown becomes 2 and the late 1 is dropped; if 1 finishes first, both are shown in
    // turn.
    const quint64 refresh = ++m_groupsStarted;
    appLog(QStringLiteral("updateGroups"));
    std::vector<Group> groups;
    try {
        // The settings, delays and selections are read inside the lambda, so each call of it asks
        // with the values of that moment.
        std::function<QCoro::Task<std::vector<Group>>()> fetch = [&container, &core]() -> QCoro::Task<std::vector<Group>> {
            const ProxiesSortType sortType = container.settings.proxiesStyleSettingProvider().sortType;
            DelayMap delayMap = container.app.delayDataSourceProvider();
            QString testUrl = container.settings.appSettingProvider().testUrl;
            const std::optional<Profile> profile = container.derived.currentProfileProvider();
            OrderedMap<QString, QString> selectedMap = profile ? profile->selectedMap : OrderedMap<QString, QString>{};
            auto asking = core.getProxiesGroups(sortType, std::move(delayMap), std::move(selectedMap), std::move(testUrl));
            std::vector<Group> result = co_await std::move(asking);
            co_return result;
        };
        std::function<bool(const std::vector<Group>&)> empty = [](const std::vector<Group>& g) { return g.empty(); };
        auto fetching = retry<std::vector<Group>>(fetch, empty);
        groups = co_await std::move(fetching);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("updateGroups error: ") + errorText(e));
        // A failure carries on as an empty list, which replaces the groups on show unless a later
        // refresh has already been shown.
        groups.clear();
    }
    // From here on members are used again, and the action may have gone during the wait.
    if (!alive.lock()) co_return;
    // The core answers in the order it is asked, so a refresh that began
    // earlier holds older groups than one that has already been shown.
    if (refresh < m_groupsShown) co_return;
    m_groupsShown = refresh;
    container.app.groupsProvider.set(std::move(groups));
}

void ProxiesAction::updateGroupsDebounce() {
    std::weak_ptr<int> alive = m_lifetime;
    debouncer().call(FunctionTag::updateGroups, [this, alive] {
        if (alive.lock()) spawn(updateGroups(), QStringLiteral("update groups"));
    });
}

}  // namespace vantrel
