#pragma once

#include <functional>

#include <QObject>

#include "providers/settings_providers.h"
#include "shell/window_ext_manager.h"
#include "state/observable.h"

namespace vantrel {

class ShellActions;
class SystemAction;
class Window;

// Ties the window's events to the app: moves and sizes go into the settings,
// minimising saves and pauses drawing, restoring or focusing resumes it, a
// close request becomes back-or-exit and a terminate request the exit; a
// change of the start-at-login setting reaches the system after a quiet moment.
class WindowManager : public QObject, public WindowExtListener {
    Q_OBJECT
public:
    WindowManager(Window& window, WindowExtManager& windowExt, SettingsProviders& settings, SystemAction& systemAction,
                  ShellActions& actions, std::function<void(bool)> updateAutoLaunch, QObject* parent = nullptr);
    ~WindowManager() override;

    void onShouldTerminate() override;
    // A start-at-login change still waiting reaches the system now (the exit).
    void flushAutoLaunch();

private:
    void onMoved();
    void onResized();

    Window& m_window;
    WindowExtManager& m_windowExt;
    SettingsProviders& m_settings;
    SystemAction& m_systemAction;
    ShellActions& m_actions;
    std::function<void(bool)> m_updateAutoLaunch;
    Subscription m_autoLaunch;
};

}  // namespace vantrel
