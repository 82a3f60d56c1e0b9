/*
 * Turns core events and changed settings into calls on the app's actions, its container and the
 * core. The constructor registers the object as a listener and sets up three subscriptions; from
 * then on, work starts in their callbacks or in the event handlers. Work that is put off, whether
 * to after a frame or through the debouncer, holds a QPointer to the manager and does nothing once
 * it is gone.
 */
#include "manager/core_manager.h"

#include <QPointer>

#include "common/debounce.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

CoreManager::CoreManager(AppActions& actions, CoreEventManager& events, QObject* parent)
    : QObject(parent), m_actions(actions), m_events(events) {
    m_events.addListener(this);
    ActionContext& c = m_actions.context();
    AppContainer& container = c.container;
    QPointer<CoreManager> self(this);
    m_subscriptions += container.settings.currentProfileIdProvider.listen(
        [this, self](const std::optional<qint64>&, const std::optional<qint64>&) {
            // The setup runs after the frame, when this object may already be destroyed, so the
            // callback goes through `self` and not `this`.
            m_actions.context().seams.afterFrame([self] {
                if (self) self->m_actions.setupAction().fullSetup();
            });
        });
    m_subscriptions += container.derived.updateParamsProvider.listen(
        [this](const UpdateParams&, const UpdateParams&) { m_actions.setupAction().updateConfigDebounce(); });
    // At once for the current value, so the core's log stream is asked for at start exactly when it is on.
    m_subscriptions += container.settings.appSettingProvider.listen(
        [this](const AppSettingProps&, const AppSettingProps& next) {
            // `m_openLogs` starts empty, and an empty optional equals neither true nor false, so
            // the immediate first call passes and sets the stream either way. Later calls get
            // through only when this one flag changed, not on other settings.
            if (m_openLogs == next.openLogs) return;
            m_openLogs = next.openLogs;
            CoreController& core = m_actions.context().core;
            if (next.openLogs) core.startLog();
            else core.stopLog();
        },
        /*fireImmediately=*/true);
}

CoreManager::~CoreManager() { m_events.removeListener(this); }

void CoreManager::onDelay(const Delay& delay) {
    m_actions.proxiesAction().setDelay(delay);
    QPointer<CoreManager> self(this);
    // The delay is stored at once; the groups refresh goes through the debouncer under its own
    // tag, so a burst of results need not refresh the groups for each one.
    debouncer().call(
        FunctionTag::updateDelay,
        [self] {
            if (self) self->m_actions.proxiesAction().updateGroupsDebounce();
        },
        timings().groupsRefreshAfterEvents);
}

void CoreManager::onRequest(const TrackerInfo& info) { m_actions.context().container.app.addRequest(info); }

void CoreManager::onLoaded(const QString& providerName) {
    AppContainer& container = m_actions.context().container;
    CoreController& core = m_actions.context().core;
    // The lambda captures nothing: its coroutine can outlive the lambda object, so what it uses
    // comes in as parameters, with the name by value.
    auto reload = [](AppContainer& container, CoreController& core, QString name) -> QCoro::Task<> {
        auto reading = core.getExternalProvider(std::move(name));
        std::optional<ExternalProvider> provider = co_await std::move(reading);
        container.app.setProvider(provider);
    };
    spawn(reload(container, core, providerName), QStringLiteral("loaded provider"));
    QPointer<CoreManager> self(this);
    debouncer().call(
        FunctionTag::loadedProvider,
        [self] {
            if (self) self->m_actions.proxiesAction().updateGroupsDebounce();
        },
        timings().groupsRefreshAfterEvents);
}

void CoreManager::onCrash(const QString& message) {
    ActionContext& c = m_actions.context();
    Cell<CoreStatus>& status = c.container.app.coreStatusProvider;
    if (status() != CoreStatus::connected) return;
    // Set before the steps below, so a second crash event returns at the check above and neither
    // ends the run nor notifies again.
    status.set(CoreStatus::disconnected);
    // A run that goes on without its core would keep the system proxy
    // pointed at a closed port: it ends here, and the user is told even
    // when the window is not in front.
    const bool stopped = m_actions.setupAction().handleCoreLost();
    if (stopped || c.seams.isForeground()) c.globalState.showNotifier(message);
    spawn(c.core.shutdown(false), QStringLiteral("core shutdown"));
}

}  // namespace vantrel
