#pragma once

#include <functional>

#include <QCoroTask>
#include <QString>

#include "enum/enums.h"
#include "platform/command_runner.h"
#include "platform/elevation.h"

namespace vantrel {

// The helper service's name, as installed and queried.
inline QString helperServiceName() { return QStringLiteral("VantrelHelperService"); }

// The parameters of the one elevated "cmd.exe" line that installs the helper
// service at `helperPath` and starts it; with `removeStale`, an installed but
// unusable service is ended and deleted first.
QString helperInstallParameters(const QString& helperPath, bool removeStale);

// Windows operations around the helper service, which starts the core with
// administrator rights for the app.
class Windows {
public:
    // `pingHelper`: whether the running service answers with the expected core digest.
    Windows(CommandRunner& commands, Elevation& elevation, std::function<QCoro::Task<bool>()> pingHelper,
            QString helperPath);

    // none: not installed; presence: installed but not running or not
    // answering as expected; running: running and answering. An "sc" that
    // cannot be run raises.
    QCoro::Task<WindowsHelperServiceStatus> checkService();
    // Installs (or replaces) the service through one elevated command and
    // waits for it to run; true when it runs now.
    QCoro::Task<bool> registerService();
    // Starts `command` elevated; true when Windows accepted the start.
    bool runas(const QString& command, const QString& arguments);

private:
    CommandRunner& m_commands;
    Elevation& m_elevation;
    std::function<QCoro::Task<bool>()> m_pingHelper;
    QString m_helperPath;
};

}  // namespace vantrel
