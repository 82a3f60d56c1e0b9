#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "marlowen/detection/detection_records.h"

namespace vantrel {

class CommandRunner;

// Readers of the command outputs the diagnosis looks at (Windows text forms).
namespace diagnosis {
// The "ProxyServer" value that "reg query … /v ProxyServer" printed, if any.
std::optional<QString> proxyServerOf(const QString& regOutput);
// The process ids listening on the TCP port in "netstat -ano -p TCP", in
// order; an id that is not all digits is dropped, so it never reaches another command.
QStringList listeningPids(const QString& netstatOutput, int port);
// The image name in the first line of "tasklist /FI … /FO CSV /NH", or empty.
QString csvImageName(const QString& tasklistOutput);
// The display names of the other proxy programs in a "tasklist" output,
// each once, sorted by code units.
// A line of `ownImage` (this program's image name) is the app's own too.
QStringList thirdPartyPrograms(const QString& tasklistOutput, const QString& applicationId, const QString& ownImage = {});
// Whether a process text is the app's own.
bool isOurs(const QString& text, const QString& applicationId);
}  // namespace diagnosis

// Which path carries the traffic on this machine and who holds what: the
// TUN route, the system proxy, the mixed port's owner and other proxy
// programs. It only reads: commands (argument lists, no shell, each ended
// after its limit) and one loopback connection.
class LocalDiagnoser {
public:
    LocalDiagnoser(CommandRunner& commands, DiagnosisSettings settings = {});

    QCoro::Task<LocalDiagnosis> diagnoseLocal(bool started, int mixedPort, bool tunEnabled);

private:
    QCoro::Task<QString> run(QString command, QStringList arguments);
    QCoro::Task<QStringList> scanThirdParty();
    QCoro::Task<std::optional<QString>> windowsSystemProxyTarget();
    QCoro::Task<std::optional<QString>> portOwner(int port);
    QCoro::Task<bool> portInUse(int port);

    CommandRunner& m_commands;
    DiagnosisSettings m_settings;
};

}  // namespace vantrel
