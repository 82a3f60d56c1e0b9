/*
 * Wires watched state and platform events to the app's actions. The constructor subscribes to the
 * inputs it was given; a null input or an empty service function is skipped, so a caller may
 * supply just a part of them. Application state changes are turned into a name and go to
 * onLifecycleChanged, while palette changes come in through the event filter and end in the theme
 * action. Work that takes time is spawned, so the handlers return without waiting for it.
 */
#include "shell/app_state_manager.h"

#include <QEvent>
#include <QGuiApplication>

#include "common/debounce.h"
#include "common/log.h"
#include "common/task.h"
#include "providers/app_state_providers.h"
#include "shell/render.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"

namespace vantrel {

namespace {

// onLifecycleChanged compares with the text "resumed", so that name must stay the same in both
// places. A state outside the four cases falls through to "detached".
QString lifecycleName(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive: return QStringLiteral("resumed");
    case Qt::ApplicationInactive: return QStringLiteral("inactive");
    case Qt::ApplicationHidden: return QStringLiteral("hidden");
    case Qt::ApplicationSuspended: return QStringLiteral("paused");
    }
    return QStringLiteral("detached");
}

}  // namespace

AppStateManager::AppStateManager(AppStateProviders& app, Inputs inputs, ShellActions& actions,
                                 ThemeAction& themeAction, Services services, QObject* parent)
    : QObject(parent), m_app(app), m_actions(actions), m_themeAction(themeAction), m_services(std::move(services)) {
    if (m_services.silentCheckUpdate) spawn(m_services.silentCheckUpdate(std::nullopt), QStringLiteral("silent update check"));
    if (inputs.checkIp) {
        // The middle value, the counter, is not read here: (true, 5, true) starts a check, (true,
        // 5, false) does not.
        m_subscriptions += inputs.checkIp->listen([this](const VM3<bool, int, bool>&, const VM3<bool, int, bool>& next) {
            if (next.a && next.c && m_services.startNetworkCheck) m_services.startNetworkCheck();
        });
    }
    if (inputs.config) m_subscriptions += inputs.config->listenChanges([this] { m_actions.savePreferencesDebounce(); });
    if (inputs.needUpdateGroups)
        m_subscriptions += inputs.needUpdateGroups->listenChanges([this] { m_actions.updateGroupsDebounce(); });
    if (inputs.suspend && inputs.isStart) {
        const Readable<bool>* isStart = inputs.isStart;
        m_subscriptions += inputs.suspend->listen([this, isStart](const bool&, const bool& suspended) {
            // Read when the change arrives, not when the debounced call runs. A change that comes
            // while this is false is dropped, not kept for later.
            if (!isStart->get()) return;
            debouncer().call(FunctionTag::suspend, [this, suspended] {
                // The coroutine takes its values as parameters because those are copied into its
                // frame; captures would vanish with this local lambda while the task still waits.
                auto run = [](AppStateManager* self, bool value) -> QCoro::Task<> {
                    if (self->m_services.setSuspended) {
                        auto changing = self->m_services.setSuspended(value);
                        co_await std::move(changing);
                    }
                    // Comes after the await, so the exit address is checked again once the
                    // listener has changed over.
                    self->m_app.addCheckIpNum();
                };
                spawn(run(this, suspended), QStringLiteral("suspend"));
            });
        });
    }
    // The cast gives null when the application object is not a GUI one, and then neither signal
    // nor filter is set up.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { onLifecycleChanged(lifecycleName(state)); });
        gui->installEventFilter(this);
    }
}

bool AppStateManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        onBrightnessChanged();
    // The base filter returns false, so the palette event still reaches the application itself.
    return QObject::eventFilter(watched, event);
}

void AppStateManager::onLifecycleChanged(const QString& state) {
    appLog(state);
    if (state != QStringLiteral("resumed")) return;
    if (m_services.checkPermissions) m_services.checkPermissions();
    render().resume();
    // Held back until a frame has been drawn where the service offers that, otherwise run at once.
    // The update check gets a zero delay here, while the constructor passes none.
    auto later = [this] {
        m_actions.tryCheckIp();
        m_actions.refreshUser();
        if (m_services.silentCheckUpdate) spawn(m_services.silentCheckUpdate(Millis(0)), QStringLiteral("silent update check"));
    };
    if (m_services.afterNextFrame) m_services.afterNextFrame(later);
    else later();
}

void AppStateManager::onBrightnessChanged() { m_themeAction.updateBrightness(); }

}  // namespace vantrel
