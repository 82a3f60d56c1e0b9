#pragma once

#include <QObject>

#include "models/shell_states.h"
#include "state/observable.h"

namespace vantrel {

class SystemAction;
class Tray;
class Window;

// Redraws the tray whenever its state changes (the start-up draws it first),
// shows the window on a left click, and lets drawing run briefly after a menu
// click so a hidden window's state catches up without staying awake.
class TrayManager : public QObject {
    Q_OBJECT
public:
    TrayManager(Tray& tray, Window& window, SystemAction& systemAction, const Readable<TrayState>& trayStateProvider,
                QObject* parent = nullptr);

private:
    Subscription m_trayState;
};

}  // namespace vantrel
