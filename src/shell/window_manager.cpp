/*
 * Routes window signals into settings, drawing and exit handling. The constructor does all the
 * wiring, and the handlers then run whenever the window or the settings report a change. Geometry
 * flows from the native window into windowSettingProvider, while the auto-launch value flows out
 * of appSettingProvider through the shared debouncer. Coroutines for closing and terminating are
 * started with spawn, since a signal handler cannot await them.
 */
#include "shell/window_manager.h"

#include "common/debounce.h"
#include "common/log.h"
#include "common/task.h"
#include "shell/render.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"
#include "shell/window_service.h"

namespace vantrel {

WindowManager::WindowManager(Window& window, WindowExtManager& windowExt, SettingsProviders& settings,
                             SystemAction& systemAction, ShellActions& actions,
                             std::function<void(bool)> updateAutoLaunch, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_windowExt(windowExt),
      m_settings(settings),
      m_systemAction(systemAction),
      m_actions(actions),
      m_updateAutoLaunch(std::move(updateAutoLaunch)) {
    m_autoLaunch = settings.appSettingProvider.listen([this](const AppSettingProps& previous, const AppSettingProps& next) {
        // The listener hears changes of every app setting, so an unrelated edit stops here and
        // does not reach the debouncer.
        if (previous.autoLaunch == next.autoLaunch) return;
        const bool enabled = next.autoLaunch;
        debouncer().call(FunctionTag::autoLaunch, [this, enabled] {
            // The call runs later, outside the settings update, so a failure is logged here and
            // the stored setting keeps its new value.
            try {
                if (m_updateAutoLaunch) m_updateAutoLaunch(enabled);
            } catch (const std::exception& e) {
                appLog(QStringLiteral("auto launch: ") + errorText(e), LogLevel::warning);
            }
        });
    });
    m_windowExt.addListener(this);
    connect(&window, &Window::moved, this, &WindowManager::onMoved);
    connect(&window, &Window::resized, this, &WindowManager::onResized);
    connect(&window, &Window::minimized, this, [this] {
        m_actions.savePreferencesDebounce();
        appLog(QStringLiteral("minimize"));
        render().pause();
    });
    connect(&window, &Window::restored, this, [] {
        appLog(QStringLiteral("restore"));
        render().resume();
    });
    connect(&window, &Window::focused, this, [] {
        appLog(QStringLiteral("focus"));
        render().resume();
    });
    connect(&window, &Window::closeRequested, this,
            [this] { spawn(m_systemAction.handleBackOrExit(), QStringLiteral("close window")); });
}

// The listener list and the waiting debounced call both hold a raw pointer to this object, so both
// must let go before it dies. Cancelling drops a waiting change; flushAutoLaunch has to run
// earlier to keep it.
WindowManager::~WindowManager() {
    m_windowExt.removeListener(this);
    debouncer().cancel(FunctionTag::autoLaunch);
}

void WindowManager::flushAutoLaunch() { debouncer().flush(FunctionTag::autoLaunch); }

void WindowManager::onShouldTerminate() { spawn(m_systemAction.handleExit(), QStringLiteral("terminate")); }

void WindowManager::onMoved() {
    const QWindow* w = m_window.qwindow();
    // Null until a view's window is attached, and again once that window is destroyed.
    if (!w) return;
    const QPoint position = w->position();
    m_settings.windowSettingProvider.update([position](WindowProps props) {
        props.top = position.y();
        props.left = position.x();
        return props;
    });
}

void WindowManager::onResized() {
    const QWindow* w = m_window.qwindow();
    if (!w) return;
    const QSize size = w->size();
    m_settings.windowSettingProvider.update([size](WindowProps props) {
        props.width = size.width();
        props.height = size.height();
        return props;
    });
}

}  // namespace vantrel
