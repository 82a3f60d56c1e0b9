#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>

#include "common/json.h"
#include "core/core_controller.h"
#include "core/helper_client.h"
#include "core_test_support.h"
#include "platform/linux_elevation.h"
#include "platform/linux_commands.h"
#include "platform/system_ops.h"
#include "platform/system_proxy.h"
#include "platform/windows_text.h"
#include "platform_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QString normalized(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

CommandOutput runCommand(CommandRunner& runner, const QString& program, const QStringList& arguments) {
    return runTask(runner.run(program, arguments, std::nullopt));
}

// Processes whose parent is `pid` and whose executable is `path`.
QList<qint64> childrenRunning(qint64 pid, const QString& path) {
    // Reads /proc afresh on each call. A folder without a readable status file, such as one that
    // is no process or a process that has just ended, is skipped.
    QList<qint64> children;
    for (const QString& id : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status("/proc/" + id + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(status.readAll());
        const auto parent = QRegularExpression("PPid:\\s+(\\d+)").match(text).captured(1).toLongLong();
        // The exe link holds the resolved path, so the wanted path is resolved as well; otherwise
        // a symbolic link or ".." in it would hide a match.
        if (parent == pid && QFileInfo("/proc/" + id + "/exe").symLinkTarget() == QFileInfo(path).canonicalFilePath())
            children << id.toLongLong();
    }
    return children;
}

// The stand-in helper service as the platform layer installs it, removed when the test ends.
class InstalledHelper {
public:
    InstalledHelper()
        : standIn{unusedTcpPort(), tempRoot() + "/helper-" + QString::number(++s_count) + "/service.state", helperServicePath()},
          commands(standIn),
          elevation(standIn),
          helper(standIn.port, sha256Of(standinCorePath())) {}
    ~InstalledHelper() { standIn.remove(); }

    // The client is captured by reference and must outlive the returned Windows. Passing a client
    // with another digest makes the same installed service look foreign.
    Windows windowsPinging(HelperClient& client) {
        return Windows(commands, elevation, [&client] { return client.pingHelper(); }, standIn.helperPath);
    }

    HelperServiceStandIn standIn;
    LinuxCommandRunner commands;
    LinuxElevation elevation;
    HelperClient helper;

private:
    static inline int s_count = 0;
};

class LinuxStandInsTest : public testing::Test {
protected:
    void SetUp() override {
        // Registration waits and polls; short delays keep the tests quick. The fixture's members
        // are built before SetUp runs, so timingsScope already exists when the values change.
        timings().helperRegisterSettle = 10ms;
        timings().helperRegisterPollDelay = 50ms;
    }
    TimingsScope timingsScope;
};

}  // namespace

TEST_F(LinuxStandInsTest, TunAuthorisationInstallsTheHelperWhichStartsOnlyThePinnedCore) {
    const QString journal = tempRoot() + "/helper-road.jsonl";
    EnvScope env({{"VANTREL_CORE_JOURNAL", journal.toUtf8()}});
    InstalledHelper installed;
    Windows windows = installed.windowsPinging(installed.helper);
    System system(windows, installed.commands);

    EXPECT_EQ(runTask(windows.checkService()), WindowsHelperServiceStatus::none);
    EXPECT_FALSE(runTask(system.checkIsAdmin()));
    // The first call installs the service and reports success. The second finds the rights already
    // there and reports none, which here means nothing had to be done.
    EXPECT_EQ(runTask(system.authorizeCore()), AuthorizeCode::success);
    EXPECT_EQ(runTask(system.authorizeCore()), AuthorizeCode::none);
    const auto record = installed.standIn.read();
    ASSERT_TRUE(record && record->alive);

    // The core start asks the platform, and the helper starts the core.
    ServiceUnderTest s(CoreLinkSettings{installed.standIn.port, sha256Of(standinCorePath())});
    // Must be set before startCore(), which uses the answer to choose between starting the core
    // itself and asking the helper.
    s->setCheckIsAdmin([&system] { return system.checkIsAdmin(); });
    s.startCore();
    // The parent is the helper's process id, which proves that the helper started the core and not
    // the test process.
    EXPECT_EQ(childrenRunning(record->pid, standinCorePath()).size(), 1);
    const QString home = tempRoot() + "/core-home";
    QDir().mkpath(home);
    const Json init{{"home-dir", toStd(home)}, {"version", 6}};
    // Initialising tells the core its home folder, the boundary the deletions below are measured
    // against.
    EXPECT_EQ(runTask(s->invokeBool(ActionMethod::initClash, Json(toStd(dumpJson(init))))), true);

    // With administrator rights, deletions still stay inside the core's home.
    CoreController controller(*s);
    QFile outside(tempRoot() + "/outside.txt");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    QFile inside(home + "/inside.txt");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // An empty text means the file was deleted, and any other text is the reason for refusing.
    // Both the text and the file itself are checked.
    const auto refused = runTask(controller.deleteFile(outside.fileName()));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isEmpty());
    EXPECT_TRUE(outside.exists());
    // Starts with the home folder but resolves to the outside file, so comparing path prefixes
    // alone would let it through.
    EXPECT_FALSE(runTask(controller.deleteFile(home + "/../outside.txt"))->isEmpty());
    EXPECT_TRUE(outside.exists());
    EXPECT_EQ(runTask(controller.deleteFile(inside.fileName())), QString());
    EXPECT_FALSE(inside.exists());

    // The helper starts nothing it was not built for, and the running core stays.
    const std::vector<std::pair<QString, QString>> foreign = {
        {"/bin/sh", s->coreArgument()},
        {standinCorePath(), "--help"},
        {standinCorePath(), s->coreArgument() + " ; rm -rf ~"},
        {standinCorePath() + "/../VantrelCore", s->coreArgument()},
    };
    // The pairs differ from the valid request in one way each: another program, another argument,
    // extra text after the right argument, and a different spelling of the path.
    for (const auto& [path, arg] : foreign) {
        SCOPED_TRACE((path + " " + arg).toStdString());
        EXPECT_FALSE(runTask(installed.helper.startCoreByHelper(path, arg)));
    }
    // The refused requests must not have touched the running core: it is still initialised, and
    // there is still exactly one of it.
    EXPECT_EQ(runTask(s->invokeBool(ActionMethod::getIsInit)), true);
    EXPECT_EQ(childrenRunning(record->pid, standinCorePath()).size(), 1);
}

TEST_F(LinuxStandInsTest, AHelperThatAnswersAnotherDigestIsReplacedAndStillRefused) {
    InstalledHelper installed;
    Windows windows = installed.windowsPinging(installed.helper);
    ASSERT_TRUE(runTask(windows.registerService()));
    const auto first = installed.standIn.read();
    ASSERT_TRUE(first && first->alive);

    // An app that expects another core: the service counts as present, not running.
    HelperClient otherCore(installed.standIn.port, QString(64, QLatin1Char('a')));
    // The digest is 64 characters long like a real SHA-256 in hex, so it fails for its value and
    // not its shape. Only the client differs; commands, elevation and service are shared with the
    // first Windows.
    Windows expectingOther = installed.windowsPinging(otherCore);
    System system(expectingOther, installed.commands);
    // The process is alive, but the ping fails on the digest, so the service counts as installed
    // without being usable.
    EXPECT_EQ(runTask(expectingOther.checkService()), WindowsHelperServiceStatus::presence);
    EXPECT_FALSE(runTask(system.checkIsAdmin()));

    // Authorising deletes and recreates the service; it still knows only its own core.
    EXPECT_EQ(runTask(system.authorizeCore()), AuthorizeCode::error);
    const auto second = installed.standIn.read();
    ASSERT_TRUE(second && second->alive);
    // A new process id shows that the service was really recreated. The check after it goes by the
    // executable behind the old id, so an id reused by some other program does not count as the
    // old helper.
    EXPECT_NE(second->pid, first->pid);
    // The old one was ended first.
    EXPECT_NE(QFileInfo(QString("/proc/%1/exe").arg(first->pid)).symLinkTarget(),
              QFileInfo(installed.standIn.helperPath).canonicalFilePath());
}

TEST_F(LinuxStandInsTest, ScTellsMissingStoppedAndRunningApart) {
    InstalledHelper installed;
    const CommandOutput missing = runCommand(installed.commands, "sc", {"query", "VantrelHelperService"});
    // An absent service is told by the exit code, 1060, as well as by the text.
    EXPECT_EQ(missing.exitCode, 1060);
    EXPECT_EQ(normalized(missing.standardOutput), recorded("sc_query_missing.txt"));

    // A record left by a helper that is gone (pid 1 is not the helper).
    QDir().mkpath(QFileInfo(installed.standIn.stateFilePath).absolutePath());
    // The state folder is new for this instance, and opening a file does not create folders, hence
    // the mkpath before it.
    QFile stale(installed.standIn.stateFilePath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The record claims RUNNING, but process 1 is not the helper, so the claim must be checked
    // against the live process and reported as stopped.
    stale.write("RUNNING 1 47890\n");
    stale.close();
    const CommandOutput stopped = runCommand(installed.commands, "sc", {"query", "VantrelHelperService"});
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_EQ(normalized(stopped.standardOutput), recorded("sc_query_stopped.txt"));
    Windows windows = installed.windowsPinging(installed.helper);
    EXPECT_EQ(runTask(windows.checkService()), WindowsHelperServiceStatus::presence);

    // Another service name is missing even while the helper's record exists, so the name is really
    // looked at.
    EXPECT_EQ(runCommand(installed.commands, "sc", {"query", "Spooler"}).exitCode, 1060);
}

TEST_F(LinuxStandInsTest, TheSystemProxyChannelWritesWhatTheProbeReadsBack) {
    // Both the proxy channel and the command runner use this one store. That is what lets a value
    // written by the first be read back through `reg query`.
    InternetSettingsStore store(tempRoot() + "/config/internet_settings_channel.json");
    ProxyChannel proxy(std::make_unique<InternetSettingsProxy>(store));
    LinuxCommandRunner commands(HelperServiceStandIn{}, store);
    FakeElevation elevation;
    // The helper plays no part here, so the ping simply answers false.
    Windows windows(commands, elevation, []() -> QCoro::Task<bool> { co_return false; }, "C:\\h.exe");
    System system(windows, commands);

    EXPECT_FALSE(runTask(system.verifyDesktopSystemProxy(27890)));  // never set
    EXPECT_EQ(runTask(proxy.startProxy(27890, {"localhost", "127.*", "*.lan"})), true);
    EXPECT_TRUE(runTask(system.verifyDesktopSystemProxy(27890)));
    // The port has to match as a whole: 7890 is also the tail of 27890, so a loose text comparison
    // would wrongly accept it.
    EXPECT_FALSE(runTask(system.verifyDesktopSystemProxy(7890)));

    const CommandOutput server = runCommand(commands, "reg", {"query", kRegKey, "/v", "ProxyServer"});
    EXPECT_EQ(normalized(server.standardOutput), recorded("reg_query_proxy_server_plain.txt"));
    const CommandOutput bypass = runCommand(commands, "reg", {"query", kRegKey, "/v", "ProxyOverride"});
    // The bypass list is stored as one string, its entries joined by semicolons in the order
    // given.
    EXPECT_EQ(parseRegQueryValue(bypass.standardOutput, "ProxyOverride"), (RegistryValue{"REG_SZ", "localhost;127.*;*.lan"}));

    EXPECT_EQ(runTask(proxy.stopProxy()), true);
    EXPECT_FALSE(runTask(system.verifyDesktopSystemProxy(27890)));
    EXPECT_EQ(normalized(runCommand(commands, "reg", {"query", kRegKey, "/v", "ProxyEnable"}).standardOutput),
              recorded("reg_query_proxy_enable_off.txt"));
    // Port 0 is turned down with false instead of being written as a proxy address.
    EXPECT_EQ(runTask(proxy.startProxy(0, {})), false);

    // The same value name under a different key is not found, so the key counts too. The message
    // goes to standard error with exit code 1.
    const CommandOutput otherKey = runCommand(commands, "reg", {"query", "HKCU\\Software\\Other", "/v", "ProxyEnable"});
    EXPECT_EQ(otherKey.exitCode, 1);
    EXPECT_EQ(normalized(otherKey.standardError), recorded("reg_query_missing_value.txt"));
}

TEST_F(LinuxStandInsTest, RouteTasklistAndNetstatSpeakWindowsText) {
    LinuxCommandRunner commands;
    const QString routes = runCommand(commands, "route", {"print", "-4"}).standardOutput;
    for (const char* line : {"IPv4 Route Table", "Active Routes:",
                             "Network Destination        Netmask          Gateway       Interface  Metric",
                             "Persistent Routes:"})
        EXPECT_TRUE(routes.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(routes.contains(QRegularExpression("127\\.0\\.0\\.0\\s+255\\.0\\.0\\.0\\s+On-link\\s+127\\.0\\.0\\.1")));

    const qint64 self = QCoreApplication::applicationPid();
    const QString imageName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString table = runCommand(commands, "tasklist", {}).standardOutput;
    // Compares the first three lines only, since the process rows differ on every machine. The
    // added line break makes sure the third line ends where the recorded one does.
    EXPECT_TRUE(normalized(table).startsWith(recorded("tasklist_plain.txt").section('\n', 0, 2) + '\n'));
    // The image name is escaped because a dot or plus in it would otherwise act as a pattern.
    EXPECT_TRUE(table.contains(QRegularExpression("\\n" + QRegularExpression::escape(imageName) + "\\s+" +
                                                  QString::number(self) + " Console")));
    const QString csv =
        runCommand(commands, "tasklist", {"/FI", QString("PID eq %1").arg(self), "/FO", "CSV", "/NH"}).standardOutput;
    EXPECT_EQ(csv.section(',', 0, 1), QString("\"%1\",\"%2\"").arg(imageName).arg(self));
    // Linux process ids stay far below 999999999, so the filter cannot match by chance.
    EXPECT_EQ(normalized(runCommand(commands, "tasklist", {"/FI", "PID eq 999999999", "/FO", "CSV", "/NH"}).standardOutput),
              recorded("tasklist_csv_no_match.txt"));

    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString netstat = runCommand(commands, "netstat", {"-ano", "-p", "TCP"}).standardOutput;
    EXPECT_TRUE(normalized(netstat).startsWith(recorded("netstat_ano_tcp.txt").section('\n', 0, 3) + '\n'));
    const QString port = QString::number(listener.serverPort());
    bool found = false;
    for (const QString& line : netstat.split("\r\n")) {
        // The space after the port stops a shorter number from matching a longer one, as 4789
        // would match 47890.
        if (!line.contains("127.0.0.1:" + port + " ") || !line.contains("LISTENING")) continue;
        found = true;
        EXPECT_EQ(line.trimmed().split(QRegularExpression("\\s+")).last(), QString::number(self));
    }
    // Without this flag the test would pass when no line matched, because the owner check sits
    // inside the loop.
    EXPECT_TRUE(found) << netstat.toStdString();
}

TEST_F(LinuxStandInsTest, OtherProgramsRunAsChildrenWithArgumentLists) {
    LinuxCommandRunner commands;
    const CommandOutput echo = runCommand(commands, "/bin/echo", {"a b", "$HOME"});
    EXPECT_EQ(echo.exitCode, 0);
    EXPECT_EQ(echo.standardOutput, "a b $HOME\n");  // no shell: nothing expanded
    // A non-zero exit code is an ordinary result; only a program that cannot be started raises an
    // error.
    EXPECT_EQ(runCommand(commands, "/bin/sh", {"-c", "exit 3"}).exitCode, 3);
    EXPECT_THROW(runCommand(commands, "/nonexistent/tool", {}), AppError);
    // The command's own limit of 100 ms is the one meant to strike. The outer 3 seconds are still
    // shorter than the 5 second sleep, so the call cannot get by through waiting for the program
    // to finish.
    EXPECT_THROW(runTask(commands.run("/bin/sleep", {"5"}, 100ms), 3s), TimeoutError);
}
