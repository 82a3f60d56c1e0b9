/*
 * Checks the local diagnosis against recorded Windows command output, so the cases need no Windows
 * machine. FakeCommands maps a full command line to an exit code and text; LocalDiagnoser asks it
 * for routes, proxy settings, port owner and running programs, then turns the answers into four
 * items and a summary. Most cases start from healthyMachine and replace single answers. One test
 * runs a real child process instead, and another opens a real port.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

#include <unistd.h>

#include "common/log.h"
#include "marlowen/detection/marlowen_diagnosis.h"
#include "platform/command_runner.h"
#include "platform_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The keys are the program and its arguments joined by single spaces. They must match the
// diagnoser's calls to the letter, or the fake has no answer for them.
const QString kRoute = QStringLiteral("route print -4");
const QString kTasklist = QStringLiteral("tasklist");
const QString kNetstat = QStringLiteral("netstat -ano -p TCP");
// "PID eq 8812" is one argument of the real call; the joined form here shows no quotes around it.
QString pidQuery(const QString& pid) { return QStringLiteral("tasklist /FI PID eq %1 /FO CSV /NH").arg(pid); }

DiagnosisSettings testSettings() {
    DiagnosisSettings settings;
    // A fixed name for the program's own image, so the results do not hang on what the running
    // test binary is called.
    settings.ownImageName = QStringLiteral("test_marlowen_detection");
    return settings;
}

// A machine as recorded: the TUN route, the system proxy at 127.0.0.1:7890,
// the core on 7890 and three other programs.
void healthyMachine(FakeCommands& commands) {
    commands.set(kRoute, {0, recorded("route_print_tun.txt")});
    commands.set(regQueryLine("ProxyEnable"), {0, recorded("reg_query_proxy_enable_on.txt")});
    commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_7890.txt")});
    // This answer and the next belong together: the recorded netstat output names pid 8812 as
    // owner of port 7890, and the pid query turns 8812 into an image name. Changing one means
    // changing the other, or the owner cannot be named.
    commands.set(kNetstat, {0, recorded("netstat_ano_tcp_7890.txt")});
    commands.set(pidQuery("8812"), {0, recorded("tasklist_csv_pid.txt")});
    commands.set(kTasklist, {0, recorded("tasklist_tunnels.txt")});
}

}  // namespace

TEST(LocalDiagnosis, NotStartedRunsNothing) {
    FakeCommands commands;
    LocalDiagnoser diagnoser(commands, testSettings());
    // Only the first argument differs from the healthy case, so it alone must stop the check
    // before a command is run.
    const LocalDiagnosis result = runTask(diagnoser.diagnoseLocal(false, 7890, true));
    EXPECT_EQ(result, (LocalDiagnosis{{}, QStringLiteral("Marlowen is not connected. Tap the big circle on the home screen first, then come back to run the check."),
                                      DiagLevel::info, false}));
    EXPECT_TRUE(commands.calls.isEmpty());
}

TEST(LocalDiagnosis, HealthyMachineFromRecordedOutputs) {
    FakeCommands commands;
    healthyMachine(commands);
    LocalDiagnoser diagnoser(commands, testSettings());
    const LocalDiagnosis result = runTask(diagnoser.diagnoseLocal(true, 7890, true));
    // Stops here on a wrong count, because the indexes below would otherwise read past the end.
    // The order is fixed: virtual NIC, system proxy, local port, other programs.
    ASSERT_EQ(result.items.size(), 4u);
    EXPECT_EQ(result.items[0], (DiagItem{"Virtual NIC (TUN)", "Marlowen in control",
                                         QStringLiteral("The routing table shows Marlowen's virtual NIC. This is the main path and does not rely on the system proxy."),
                                         DiagLevel::ok}));
    EXPECT_EQ(result.items[1], (DiagItem{"System proxy", "Points to Marlowen · 127.0.0.1:7890", std::nullopt, DiagLevel::ok}));
    EXPECT_EQ(result.items[2], (DiagItem{"Local port 7890", "Marlowen is listening", std::nullopt, DiagLevel::ok}));
    // The names are joined with the ideographic comma, not with ", ". Finding other programs adds
    // a detail to this item but leaves the overall level at ok.
    EXPECT_EQ(result.items[3].value, QStringLiteral("ClashX、daed、sing-box"));
    EXPECT_TRUE(result.items[3].detail.has_value());
    EXPECT_EQ(result.summary, "Local environment is healthy; Marlowen is in control via the virtual NIC.");
    EXPECT_EQ(result.level, DiagLevel::ok);
    EXPECT_FALSE(result.systemProxyTaken);
    // Argument lists exactly as given, the pid as its own filter value.
    EXPECT_TRUE(commands.calls.contains(pidQuery("8812")));
}

TEST(LocalDiagnosis, VerdictsOfTheOtherStates) {
    // A case is a change to the healthy machine plus the values it must lead to. What a case does
    // not replace, such as the owner of the port, stays as recorded.
    struct Case {
        const char* label;
        std::function<void(FakeCommands&)> machine;
        bool tunEnabled;
        QString proxyValue;
        QString portValue;
        QString summary;
        DiagLevel level;
        bool taken;
    };
    // The summary weighs the items against each other. A foreign system proxy is only a warning
    // while the TUN route is there, but is bad without it. A port held by another process is bad
    // even though both the route and the proxy look right.
    const std::vector<Case> cases{
        {"another app holds the system proxy; TUN carries",
         [](FakeCommands& c) { c.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_other_app.txt")}); }, true,
         "Taken by another app · proxy.corp.example:8080", "Marlowen is listening",
         "Browsing works — Marlowen is on the virtual NIC. The system proxy is held by another app, but that does not affect you.",
         DiagLevel::warn, true},
        {"a proxy elsewhere on the same port is not ours",
         [](FakeCommands& c) {
             c.set(regQueryLine("ProxyServer"), {0, "    ProxyServer    REG_SZ    192.0.2.4:7890\r\n"});
             c.set(kRoute, {0, recorded("route_print_plain.txt")});
         },
         false, "Taken by another app · 192.0.2.4:7890", "Marlowen is listening",
         "No path is carrying traffic right now, so you are probably offline. Try reconnecting.", DiagLevel::bad, true},
        {"system proxy off, no TUN route",
         [](FakeCommands& c) {
             c.set(regQueryLine("ProxyEnable"), {0, recorded("reg_query_proxy_enable_off.txt")});
             // TUN is switched on in this case, yet the plain routing table shows no virtual NIC.
             // The verdict follows the table, not the switch.
             c.set(kRoute, {0, recorded("route_print_plain.txt")});
         },
         true, "Off", "Marlowen is listening", "No path is carrying traffic right now, so you are probably offline. Try reconnecting.",
         DiagLevel::bad, false},
        {"another process holds the port",
         [](FakeCommands& c) {
             // Netstat now names pid 7344, so its image has to be scripted as well; the healthy
             // answer for 8812 is simply not asked for.
             c.set(kNetstat, {0, recorded("netstat_ano_tcp_odd_pid.txt")});
             c.set(pidQuery("7344"), {0, recorded("tasklist_csv_other_owner.txt")});
         },
         true, "Points to Marlowen · 127.0.0.1:7890", "Occupied by another process · clash-verge.exe",
         "The local port is held by clash-verge.exe, so the Marlowen core may fail to bind — consider switching to another port.",
         DiagLevel::bad, false},
        {"the commands fail: nothing listens either", [](FakeCommands& c) { c.answers.clear(); }, false, "Off", "Not listening",
         "No path is carrying traffic right now, so you are probably offline. Try reconnecting.", DiagLevel::bad, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeCommands commands;
        // The healthy answers go in first, so that the case can replace or clear them. The other
        // way round they would overwrite the case.
        healthyMachine(commands);
        c.machine(commands);
        LocalDiagnoser diagnoser(commands, testSettings());
        // Port 7890 is not listening here; the owner comes from netstat alone.
        const LocalDiagnosis result = runTask(diagnoser.diagnoseLocal(true, 7890, c.tunEnabled));
        ASSERT_EQ(result.items.size(), 4u);
        EXPECT_EQ(result.items[1].value, c.proxyValue);
        EXPECT_EQ(result.items[2].value, c.portValue);
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(result.level, c.level);
        EXPECT_EQ(result.systemProxyTaken, c.taken);
        // An "&" would mean several commands chained in one shell line, while each call here is
        // meant to be one program with its own arguments.
        for (const QString& call : commands.calls) EXPECT_FALSE(call.contains(QLatin1Char('&'))) << call.toStdString();
    }
}

TEST(LocalDiagnosis, ParsersOfTheRecordedOutputs) {
    // Duplicates are kept: pid 8812 is listed twice, once for each matching row.
    EXPECT_EQ(diagnosis::listeningPids(recorded("netstat_ano_tcp_7890.txt"), 7890), (QStringList{"8812", "8812"}));
    // 890 is the tail of 7890, so a match on the end of the address text would wrongly find a
    // listener.
    EXPECT_EQ(diagnosis::listeningPids(recorded("netstat_ano_tcp_7890.txt"), 890), QStringList{});
    EXPECT_EQ(diagnosis::listeningPids(recorded("netstat_ano_tcp_odd_pid.txt"), 7890), QStringList{"7344"});
    EXPECT_EQ(diagnosis::csvImageName(recorded("tasklist_csv_pid.txt")), "VantrelCore.exe");
    EXPECT_EQ(diagnosis::proxyServerOf(recorded("reg_query_proxy_server_7890.txt")), QStringLiteral("127.0.0.1:7890"));
    // A missing registry value gives no proxy at all, which is kept apart from a proxy with an
    // empty text.
    EXPECT_EQ(diagnosis::proxyServerOf(recorded("reg_query_missing_value.txt")), std::nullopt);
    // Each program once, the longer key first, the app's own lines skipped.
    EXPECT_EQ(diagnosis::thirdPartyPrograms(recorded("tasklist_many_proxies.txt"), "com.marlowen.app"),
              (QStringList{"Mihomo Party", "Tailscale", "mihomo core", "sing-box"}));
    EXPECT_EQ(diagnosis::thirdPartyPrograms(recorded("tasklist_plain.txt"), "com.marlowen.app"), QStringList{});
    EXPECT_EQ(diagnosis::thirdPartyPrograms("vantrel 100 Console\nvantrel.exe 200 Console\n", "", "vantrel"),
              QStringList{"Vantrel (original)"}) << "this program's own image is not another program";
}

// A command that overruns its limit is ended and counts as failed; no child is left.
TEST(LocalDiagnosis, AnOverrunningCommandIsEnded) {
    // Every command becomes one that never finishes.
    class Hanging : public CommandRunner {
    public:
        // The program and arguments asked for are dropped, but the caller's limit is passed on to
        // the real runner. So it is the real ending of a process that is tested, not a copy of it.
        QCoro::Task<CommandOutput> run(QString, QStringList, std::optional<Millis> limit) override {
            auto running = m_real.run(QStringLiteral("sleep"), {QStringLiteral("30")}, limit);
            co_return co_await std::move(running);
        }
        ProcessCommandRunner m_real;
    } commands;
    DiagnosisSettings settings = testSettings();
    // 200 ms against a sleep of 30 s: each command overruns. If even one were left to finish, the
    // run would take longer than the 10 s allowed below.
    settings.commandLimit = Millis(200);
    LocalDiagnoser diagnoser(commands, settings);
    std::vector<Log> lines;
    // The sink writes to the local `lines`, so it has to be taken off again before that goes out
    // of scope; this happens right after the run.
    commonPrint().setAttachedSink([&](const Log& line) { lines.push_back(line); });
    QElapsedTimer clock;
    clock.start();
    const LocalDiagnosis result = runTask(diagnoser.diagnoseLocal(true, 0, false));
    commonPrint().setAttachedSink(nullptr);
    EXPECT_LT(clock.elapsed(), 10000);
    // Failed commands still give a complete diagnosis: a route table that could not be read counts
    // as no virtual NIC, and an unknown owner as nobody listening.
    EXPECT_EQ(result.items[0].value, "Off");
    EXPECT_EQ(result.items[2].value, "Not listening");
    bool logged = false;
    for (const Log& line : lines) logged |= line.payload.contains("[DIAG] route 执行失败: ") && line.logLevel == LogLevel::debug;
    EXPECT_TRUE(logged);
    // No child of ours is still running.
    const QString self = QString::number(getpid());
    int children = 0;
    // Folders without a readable stat file are passed over, as are processes that ended since the
    // listing was made.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile status("/proc/" + pid + "/stat");
        if (!status.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> fields = status.readAll().split(' ');
        // In a line such as "1234 (sleep) S 1200", field 2 is the state and field 3 the parent's
        // pid. Zombies (Z) have already ended and only wait to be collected, so they do not count
        // as running.
        if (fields.size() > 3 && fields[3] == self.toUtf8() && fields[2] != "Z") ++children;
    }
    EXPECT_EQ(children, 0);
}

// With no owner in netstat, an answering port counts as the app's.
TEST(LocalDiagnosis, AnAnsweringPortWithoutOwnerIsOurs) {
    QTcpServer listener;
    // Port 0 lets the system pick a free port, so the test cannot clash with a program already
    // using a fixed one.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    FakeCommands commands;
    healthyMachine(commands);
    // The command succeeds but lists no rows, so no owner is known and the diagnosis has to find
    // out for itself whether the port answers.
    commands.set(kNetstat, {0, "\r\nActive Connections\r\n"});
    LocalDiagnoser diagnoser(commands, testSettings());
    const LocalDiagnosis result = runTask(diagnoser.diagnoseLocal(true, listener.serverPort(), true));
    // Only the port item is checked: the recorded system proxy still names 7890, which says
    // nothing about the port chosen here.
    EXPECT_EQ(result.items[2].value, "Marlowen is listening");
    EXPECT_EQ(result.items[2].level, DiagLevel::ok);
}
