/*
 * Checks the helper service and installs it through one elevated command line. checkService
 * combines the output of "sc query" with a ping of the helper; registerService uses that status to
 * decide whether to install at all and whether an old service must go first. The elevated command
 * reports only that it was started, so registerService afterwards polls checkService to learn
 * whether it worked.
 */
#include "platform/windows_ops.h"

#include <QCoroTimer>
#include <QPointer>

#include "common/log.h"
#include "common/task.h"

namespace vantrel {

namespace {

constexpr int kRegisterChecks = 15;

// The path is the app's own, but it goes into a command line that runs with
// administrator rights: a quote would end the quoted path and "%" expands.
bool isSafeInCommandLine(const QString& path) {
    if (path.isEmpty()) return false;
    for (const QChar c : path)
        if (c == u'"' || c == u'%' || c.unicode() < 0x20) return false;
    return true;
}

}  // namespace

// With `removeStale` the words join to: /c taskkill /F /IM VantrelHelperService.exe & sc delete
// VantrelHelperService & sc create and so on. The single & goes on even if ending or deleting
// fails, while && starts the service only after it was created. The path is inserted as it stands,
// so callers check it first, as registerService does.
QString helperInstallParameters(const QString& helperPath, bool removeStale) {
    const QString service = helperServiceName();
    QStringList words{QStringLiteral("/c")};
    if (removeStale)
        words << QStringLiteral("taskkill") << QStringLiteral("/F") << QStringLiteral("/IM")
              << service + QStringLiteral(".exe & sc") << QStringLiteral("delete") << service << QStringLiteral("&");
    words << QStringLiteral("sc") << QStringLiteral("create") << service
          << QStringLiteral("binPath= \"%1\"").arg(helperPath) << QStringLiteral("start= auto") << QStringLiteral("&&")
          << QStringLiteral("sc") << QStringLiteral("start") << service;
    return words.join(QLatin1Char(' '));
}

Windows::Windows(CommandRunner& commands, Elevation& elevation, std::function<QCoro::Task<bool>()> pingHelper,
                 QString helperPath)
    : m_commands(commands), m_elevation(elevation), m_pingHelper(std::move(pingHelper)), m_helperPath(std::move(helperPath)) {}

QCoro::Task<WindowsHelperServiceStatus> Windows::checkService() {
    auto querying = m_commands.run(QStringLiteral("sc"), {QStringLiteral("query"), helperServiceName()});
    const CommandOutput output = co_await std::move(querying);
    if (output.exitCode != 0) co_return WindowsHelperServiceStatus::none;
    if (output.standardOutput.contains(QStringLiteral("RUNNING"))) {
        // A service that runs but does not answer as expected counts as presence, which makes
        // registerService replace it.
        auto pinging = m_pingHelper();
        const bool answers = co_await std::move(pinging);
        if (answers) co_return WindowsHelperServiceStatus::running;
    }
    co_return WindowsHelperServiceStatus::presence;
}

QCoro::Task<bool> Windows::registerService() {
    auto checking = checkService();
    const WindowsHelperServiceStatus status = co_await std::move(checking);
    if (status == WindowsHelperServiceStatus::running) co_return true;
    if (!isSafeInCommandLine(m_helperPath)) {
        appLog(QStringLiteral("helper service path not usable in a command line: ") + m_helperPath, LogLevel::warning);
        co_return false;
    }
    const bool accepted =
        runas(QStringLiteral("cmd.exe"), helperInstallParameters(m_helperPath, status == WindowsHelperServiceStatus::presence));
    // The shell returns before the elevated command has finished, so the service gets time to
    // appear before the first check.
    co_await QCoro::sleepFor(timings().helperRegisterSettle);
    // The check captures this object, which therefore has to outlive the returned task.
    std::function<QCoro::Task<WindowsHelperServiceStatus>()> check = [this] { return checkService(); };
    std::function<bool(const WindowsHelperServiceStatus&)> notRunning = [](const WindowsHelperServiceStatus& s) {
        return s != WindowsHelperServiceStatus::running;
    };
    auto polling = retry<WindowsHelperServiceStatus>(check, notRunning, timings().helperRegisterPollDelay, kRegisterChecks);
    const WindowsHelperServiceStatus last = co_await std::move(polling);
    // Both are needed: after a refused start the polling still takes place, but the answer stays
    // false.
    co_return accepted && last == WindowsHelperServiceStatus::running;
}

bool Windows::runas(const QString& command, const QString& arguments) {
    const qint64 resultCode = m_elevation.shellExecute(QStringLiteral("runas"), command, arguments);
    appLog(QStringLiteral("windows runas: ") + command + QLatin1Char(' ') + arguments + QStringLiteral(" resultCode:") +
               QString::number(resultCode),
           LogLevel::warning);
    // The shell's execute function reports success with a value above 32; 5, for example, means
    // access denied.
    return resultCode > 32;
}

}  // namespace vantrel
