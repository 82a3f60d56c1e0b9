#include "shell/tray_manager.h"

#include "common/task.h"
#include "shell/render.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "shell/window_service.h"

namespace vantrel {

TrayManager::TrayManager(Tray& tray, Window& window, SystemAction& systemAction,
                         const Readable<TrayState>& trayStateProvider, QObject* parent)
    : QObject(parent) {
    m_trayState = trayStateProvider.listen([&systemAction](const TrayState& previous, const TrayState& next) {
        if (!(previous == next)) systemAction.updateTray();
    });
    connect(&tray, &Tray::leftPressed, this, [&window] { spawn(window.show(), QStringLiteral("show window")); });
    // The right button opens the context menu set on the icon; the platform pops it up.
    connect(&tray, &Tray::menuItemClicked, this, [] { render().active(); });
}

}  // namespace vantrel
