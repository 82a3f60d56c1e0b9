#include "platform/linux_elevation.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "common/log.h"
#include "platform/windows_ops.h"

namespace vantrel {

namespace {

// ShellExecute's answers: accepted, file not found, access denied.
constexpr qint64 kAccepted = 42;
constexpr qint64 kFileNotFound = 2;
constexpr qint64 kAccessDenied = 5;

}  // namespace

// Windows builds take the one in windows/.
#ifndef Q_OS_WIN
std::unique_ptr<Elevation> createElevation() { return std::make_unique<LinuxElevation>(); }
#endif

LinuxElevation::LinuxElevation(HelperServiceStandIn helper) : m_helper(std::move(helper)) {}

qint64 LinuxElevation::shellExecute(const QString& verb, const QString& file, const QString& parameters) {
    m_calls.append({verb, file, parameters});
    if (verb != u"runas") return kAccessDenied;
    if (file != u"cmd.exe") return kFileNotFound;
    const bool replace = parameters == helperInstallParameters(m_helper.helperPath, true);
    if (!replace && parameters != helperInstallParameters(m_helper.helperPath, false)) {
        appLog(QStringLiteral("elevation stand-in: refused an unknown command"), LogLevel::warning);
        return kAccessDenied;
    }
    if (replace) m_helper.remove();
    // "sc create" of a service that exists fails, and "&&" skips its start.
    else if (m_helper.read()) return kAccepted;

    QDir().mkpath(QFileInfo(m_helper.stateFilePath).absolutePath());
    QProcess helper;
    helper.setProgram(m_helper.helperPath);
    helper.setArguments({QString::number(m_helper.port)});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTREL_HELPER_STATE_FILE"), m_helper.stateFilePath);
    helper.setProcessEnvironment(environment);
    // A service has no console: it must not hold the launcher's output open either.
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    // Like a service, it outlives the app.
    if (!helper.startDetached()) {
        appLog(QStringLiteral("elevation stand-in: cannot start ") + m_helper.helperPath, LogLevel::warning);
        return kFileNotFound;
    }
    return kAccepted;
}

}  // namespace vantrel
