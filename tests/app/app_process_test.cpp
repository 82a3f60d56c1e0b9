/*
 * Runs the app's binary as separate processes and checks what shows only between whole processes:
 * a link handed to the instance already running, a start after a killed run, and an exit on
 * SIGTERM. freshHome prepares a folder per test, and AppProcess points the process at it and
 * gathers its stderr. The tests wait for log lines, first of all kReady, before they act. Proxy
 * state passes between test and app through a settings file in that home.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/test_support.h"

using namespace std::chrono_literals;

namespace {

// The real app, started in a home of its own; its log goes to stderr.
class AppProcess {
public:
    // The user folders and the temporary folder all lie in the given home. Two processes started
    // with the same home therefore meet as first and second instance, while other homes stay
    // apart.
    explicit AppProcess(const QString& home, QStringList arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("TMPDIR", home + "/tmp");
        m_process.setProcessEnvironment(env);
        m_process.setProgram(VANTREL_APP_BINARY);
        m_process.setArguments(arguments);
        // Connected before start(), so that no early output is missed. The log grows as Qt
        // delivers this signal, which is why tests wait for a line instead of reading the log
        // once.
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_log += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start();
    }
    // Ends a process that is still running, so a test that stops at a failed ASSERT leaves no app
    // behind.
    ~AppProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool waitForLog(const QString& text, std::chrono::milliseconds timeout = 20s) {
        return vantrel::test::waitUntil([&] { return m_log.contains(text); }, timeout);
    }
    // Only watches the state and does not ask the process to end. Call terminate() first, or start
    // the app in a way that makes it end by itself.
    bool waitForExit(std::chrono::milliseconds timeout = 10s) {
        return vantrel::test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
    }
    void terminate() { m_process.terminate(); }  // SIGTERM
    // SIGKILL cannot be caught, so none of the app's exit code runs. Waiting here makes sure the
    // process is gone before the next one starts.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    const QString& log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
};

QString freshHome(const char* name) {
    const QString home = vantrel::test::tempRoot() + "/app-" + name;
    for (const char* dir : {"data", "config", "cache", "runtime", "tmp"}) QDir(home).mkpath(dir);
    // The XDG rules ask for a runtime folder that its owner alone can access.
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Stored settings that keep the start-up's update check at home: tests never leave this machine.
    QDir(home).mkpath("data/Vantrel");
    QFile prefs(home + "/data/Vantrel/shared_preferences.json");
    prefs.open(QIODevice::WriteOnly);
    // The inner config is itself JSON stored as a string, hence the escaped quotes.
    prefs.write(R"({"version": 6, "config": "{\"appSettingProps\": {\"autoCheckUpdate\": false}}"})");
    return home;
}

// Start-up is finished once the app listens for links.
const QString kReady = QStringLiteral("initAppLinksListen");

}  // namespace

TEST(AppProcess, ASecondStartHandsItsLinkToTheFirstAndEndsWithZero) {
    const QString home = freshHome("second");
    AppProcess first(home);
    ASSERT_TRUE(first.waitForLog(kReady)) << first.log().toStdString();

    const QString link = "clash://install-config?url=https%3A%2F%2Fsub.example%2Fprofile";
    QElapsedTimer clock;
    clock.start();
    AppProcess second(home, {link});
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(clock.elapsed(), 5000) << "ends at once";
    // Logged without its query: the subscription URL there carries its token.
    EXPECT_TRUE(first.waitForLog("onAppLink: clash://install-config")) << first.log().toStdString();
    // The host is spelt the same in the encoded and the decoded link, so this catches either form
    // in the log.
    EXPECT_FALSE(first.log().contains("sub.example")) << first.log().toStdString();
    EXPECT_FALSE(second.log().contains(kReady)) << "the second never started the app";
}

TEST(AppProcess, AKilledRunLeavesNeitherItsLockNorItsSystemProxyBehind) {
    const QString home = freshHome("killed");
    {
        AppProcess run(home);
        ASSERT_TRUE(run.waitForLog(kReady)) << run.log().toStdString();
        // The system proxy a running proxy would have set, then the process dies.
        QFile settings(home + "/config/Vantrel/internet_settings.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"ProxyEnable": 1, "ProxyServer": "127.0.0.1:7890", "ProxyOverride": "localhost"})");
        settings.close();
        run.kill();
    }
    AppProcess next(home);
    ASSERT_TRUE(next.waitForLog(kReady)) << "the dead run's lock file does not block: " << next.log().toStdString();
    // Polled, since the clearing may come after the ready line. Spaces are removed so that the
    // file's formatting does not matter.
    EXPECT_TRUE(vantrel::test::waitUntil([&] {
        QFile settings(home + "/config/Vantrel/internet_settings.json");
        return settings.open(QIODevice::ReadOnly) && settings.readAll().replace(" ", "").contains("\"ProxyEnable\":0");
    }));
}

// SIGTERM is an exit like the tray's: the system proxy is cleared, the core
// is stopped, and the process ends with code 0.
TEST(AppProcess, SigtermEndsTheAppThroughItsExit) {
    const QString home = freshHome("sigterm");
    const QString settingsPath = home + "/config/Vantrel/internet_settings.json";
    AppProcess run(home);
    ASSERT_TRUE(run.waitForLog(kReady)) << run.log().toStdString();
    // The system proxy a running proxy would have set.
    vantrel::test::writeFile(settingsPath, R"({"ProxyEnable": 1, "ProxyServer": "127.0.0.1:7890", "ProxyOverride": "localhost"})");
    run.terminate();
    ASSERT_TRUE(run.waitForExit()) << run.log().toStdString();
    // A process that dies from an unhandled SIGTERM reports CrashExit, so NormalExit shows that
    // the signal was handled.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.log().contains("[APP] exit requested: SIGTERM")) << run.log().toStdString();
    // The line break keeps the "exit requested" line from matching here.
    EXPECT_TRUE(run.log().contains("[APP] exit\n")) << "through the orderly exit";
    EXPECT_TRUE(vantrel::test::readFile(settingsPath).replace(" ", "").contains("\"ProxyEnable\":0"));
}
