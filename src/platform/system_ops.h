#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "enum/enums.h"
#include "platform/command_runner.h"
#include "platform/windows_ops.h"

namespace vantrel {

// Process names of other tunnel programs, lower-cased, in the order they are
// looked for. The first two are two spellings of one other client of the
// same core family.
QStringList defaultTunnelMarkers();

// What System needs of the window (the window service owns it).
struct WindowControl {
    std::function<QCoro::Task<>()> close;
    std::function<void()> hide;
};

// Operating-system operations of the action layer: whether the core can run
// with administrator rights, getting that right, and the probes that check
// from outside whether traffic takes the path the app set up. The probes
// never raise: an error is logged and reads as no (or none).
class System {
public:
    System(Windows& windows, CommandRunner& commands, WindowControl window = {},
           QStringList tunnelMarkers = defaultTunnelMarkers());

    // True exactly when the helper service runs and answers as expected.
    QCoro::Task<bool> checkIsAdmin();
    // none: already possible; success: the helper service was installed now;
    // error: it could not be.
    QCoro::Task<AuthorizeCode> authorizeCore();

    // The current user's system proxy is on and points at this machine's `port`.
    QCoro::Task<bool> verifyDesktopSystemProxy(int port);
    // The IPv4 route table holds the core's TUN route.
    QCoro::Task<bool> verifyDesktopTunTransport();
    // The marker of another tunnel program that runs and holds a TUN route.
    QCoro::Task<std::optional<QString>> detectThirdPartyTunnel();

    // The operating system's major version (sent to the core).
    int version() const;

    // Closes the window, then ends the process with exit code 0.
    QCoro::Task<> exit();
    // Hides the window; the app goes on in the tray.
    void back();

private:
    Windows& m_windows;
    CommandRunner& m_commands;
    WindowControl m_window;
    QStringList m_tunnelMarkers;
};

}  // namespace vantrel
