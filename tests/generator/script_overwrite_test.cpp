/*
 * Runs user scripts through handleEvaluate and checks what comes back: the new configuration, or
 * an error that names the script by its label. A script runs in a separate host process, under a
 * time limit and a memory limit, while this thread keeps serving its event loop. Tests set the
 * limits in the shared timings before a run, and the fixture restores them afterwards. The last
 * tests go beyond the script's own errors: work that the engine cannot interrupt, and a host
 * killed from outside, after which a new run must still succeed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "common/javascript.h"
#include "common/log.h"
#include "common/timings.h"
#include "generator/script_overwrite.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

class ScriptOverwrite : public ::testing::Test {
protected:
    // Also runs after a failed assertion, so a limit of 100 ms set by one test cannot stop the
    // scripts of the next.
    void TearDown() override { timings() = Timings{}; }

    static Json evaluate(const QString& script, const Json& config, const QString& label = QStringLiteral("Test script")) {
        return runTask(handleEvaluate(script, config, label));
    }

    // The error text of a run that must fail with E.
    template <typename E>
    static QString failure(const QString& script, const QString& label = QStringLiteral("Test script")) {
        // Handlers are tried in order, so E must come before std::exception. An error of another
        // type is recorded with its text, and the empty string returned then makes the caller's
        // comparison fail as well.
        try {
            evaluate(script, Json::object(), label);
        } catch (const E& e) {
            return e.message();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "other error: " << e.what();
            return {};
        }
        ADD_FAILURE() << "no error";
        return {};
    }
};

}  // namespace

TEST_F(ScriptOverwrite, MainGetsTheConfigurationWithProxyProvidersAndGivesTheNewOne) {
    const QString identity = QStringLiteral("function main(config) { return config; }");
    // The three inputs cover the key being absent, null and filled. The first two give main an
    // empty object, so a script can add providers without checking; a filled value is passed on
    // unchanged.
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"mode": "rule"})"))), R"({"mode":"rule","proxy-providers":{}})");
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"proxy-providers": null})"))), R"({"proxy-providers":{}})");
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"proxy-providers": {"p": {"type": "file"}}})"))),
              R"({"proxy-providers":{"p":{"type":"file"}}})");

    const QString rewrite = QStringLiteral(R"(
        function main(config) {
          config.rules = config.rules.map(r => r.replace("Proxy", "Auto"));
          return {rules: config.rules, note: typeof config["proxy-providers"]};
        })");
    // The script turns "MATCH,Proxy" into "MATCH,Auto" and finds an object under proxy-providers,
    // though the input has none. "note" comes after "rules" in the result, so keys keep the order
    // in which the script set them and are not sorted.
    EXPECT_EQ(dumpJson(evaluate(rewrite, Json::parse(R"({"rules": ["MATCH,Proxy"]})"))),
              R"({"rules":["MATCH,Auto"],"note":"object"})");
}

TEST_F(ScriptOverwrite, TheScriptsOwnErrorsAndResultsOfTheWrongKindAreRaisedUnderItsName) {
    const QString label = QStringLiteral("Rename groups");
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { throw new Error('no proxies here'); }"), label),
              R"(The script "Rename groups" failed: Error: no proxies here)");
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { return c.missing.field; }"), label),
              R"(The script "Rename groups" failed: TypeError: cannot read property 'field' of undefined)");
    // Only the start is compared, which leaves the wording of the parser's message open.
    EXPECT_TRUE(failure<ScriptError>(QStringLiteral("function main(c) {"), label)
                    .startsWith(R"(The script "Rename groups" failed: SyntaxError)"));
    // The script itself runs without error; the run fails when main is looked up.
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("var notMain = 1;"), label),
              R"(The script "Rename groups" failed: ReferenceError: 'main' is not defined)");
    // Deep recursion is the engine's error, not a crash.
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { const f = n => f(n + 1) + 1; return f(0); }"), label),
              R"(The script "Rename groups" failed: InternalError: stack overflow)");
    // Each pair holds the expression main returns and the type name expected in the message. A
    // function is reported as Null, like undefined: neither has a form in JSON.
    const std::vector<std::pair<const char*, const char*>> wrongKinds = {
        {"null", "Null"}, {"undefined", "Null"}, {"42", "int"}, {"1.5", "double"}, {"'text'", "String"},
        {"[1, 2]", "List"}, {"true", "bool"}, {"() => 1", "Null"}};
    for (const auto& [result, kind] : wrongKinds) {
        const QString script = QStringLiteral("function main(c) { return %1; }").arg(QLatin1String(result));
        EXPECT_EQ(failure<ScriptError>(script, label),
                  QStringLiteral("The script \"Rename groups\" failed: type '%1' is not a subtype of type 'Map<String, dynamic>'")
                      .arg(QLatin1String(kind)))
            << result;
    }
    // A label is shown as it is, whatever it holds.
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { throw 'x'; }"), QStringLiteral("%1 \"odd\"")),
              R"(The script "%1 "odd"" failed: x)");
}

TEST_F(ScriptOverwrite, ConsoleLinesGoToTheAppLogUnderTheScriptsName) {
    std::vector<Log> logged;
    // The sink collects entries in a local vector, so the test can look at text and level of each
    // line.
    commonPrint().setAttachedSink([&](const Log& entry) { logged.push_back(entry); });
    const QString script = QStringLiteral(R"(
        function main(c) {
            console.log("rules:", c.rules.length);
            console.warn("no MATCH rule");
            console.error("x".repeat(5000));
            return c;
        })");
    evaluate(script, Json::parse(R"({"rules": ["DOMAIN,a.example,DIRECT"]})"), QStringLiteral("Tidy"));
    // Log lines may arrive after the evaluation has returned. Waiting for at least three and then
    // requiring exactly three also catches a surplus line that has come in by then.
    ASSERT_TRUE(waitUntil([&] { return logged.size() >= 3; }));
    // The lambda refers to the local vector, so it must not be called once that is gone.
    commonPrint().setAttachedSink(nullptr);
    ASSERT_EQ(logged.size(), 3u);
    // The arguments of one console call are joined by a space: "rules:" and the length 1 of the
    // list become "rules: 1".
    EXPECT_EQ(logged[0].payload, R"([APP] script "Tidy": rules: 1)");
    EXPECT_EQ(logged[0].logLevel, LogLevel::info);
    EXPECT_EQ(logged[1].payload, R"([APP] script "Tidy": no MATCH rule)");
    EXPECT_EQ(logged[1].logLevel, LogLevel::warning);
    // Of the 5000 characters 1000 are kept and an ellipsis marks the cut. The prefix with the
    // script's name does not count towards the 1000.
    EXPECT_EQ(logged[2].payload, QStringLiteral(R"([APP] script "Tidy": )") + QString(1000, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_EQ(logged[2].logLevel, LogLevel::error);
}

TEST_F(ScriptOverwrite, AScriptThatRunsOrGrowsWithoutEndIsStoppedAndNamed) {
    timings().scriptTimeLimit = 200ms;
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { for (;;) {} }"), QStringLiteral("Endless")),
              R"(The script "Endless" ran longer than 200 ms and was stopped)");
    // Filling 256 MB takes seconds on a busy machine; the time limit must not end it first.
    timings().scriptTimeLimit = 120s;
    // The two scripts use up memory in different ways. This one doubles a string, which is 2^28
    // characters long after 28 rounds, 256 MB at one byte each; the next one piles up small
    // objects. Both must end in the same error.
    EXPECT_EQ(failure<ScriptMemoryError>(QStringLiteral("function main(c) { let s = 'x'; for (;;) s = s + s; }"),
                                         QStringLiteral("Hungry")),
              R"(The script "Hungry" needed more than 256 MB of memory and was stopped)");
    EXPECT_EQ(failure<ScriptMemoryError>(QStringLiteral("function main(c) { const a = []; for (;;) a.push({n: a.length}); }"),
                                         QStringLiteral("Hoarder")),
              R"(The script "Hoarder" needed more than 256 MB of memory and was stopped)");
}

TEST_F(ScriptOverwrite, TheUiThreadRunsWhileAScriptRuns) {
    timings().scriptTimeLimit = 400ms;
    // The timer fires on this thread's event loop, so the count would stay at 0 if the evaluation
    // blocked the thread.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10ms);
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { for (;;) {} }")),
              R"(The script "Test script" ran longer than 400 ms and was stopped)");
    // A run of 400 ms has room for about 40 ticks of 10 ms. Asking for 10 allows for a slow
    // machine.
    EXPECT_GE(ticks, 10);
}

// The engine cannot interrupt a regular expression that backtracks without
// end; the script host is killed instead.
TEST_F(ScriptOverwrite, WorkTheEngineCannotInterruptIsGivenUp) {
    timings().scriptTimeLimit = 100ms;
    // The grace is the time the engine gets to stop by itself once the limit has passed. Here the
    // host is due to be killed after about 100 + 300 = 400 ms, far below the 3000 ms checked
    // further down.
    timings().scriptStopGrace = 300ms;
    QElapsedTimer clock;
    clock.start();
    // The nested plus can divide 40 letters into groups in 2^39 ways, and the final "b" makes each
    // of them fail. The message names the limit of 100 ms, without the grace.
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { /(a+)+$/.test('a'.repeat(40) + 'b'); return c; }"),
                                          QStringLiteral("Backtracker")),
              R"(The script "Backtracker" ran longer than 100 ms and was stopped)");
    EXPECT_LT(clock.elapsed(), 3000);
    // Later scripts still run (with room for a busy machine to start their host).
    timings() = Timings{};
    EXPECT_EQ(evaluate(QStringLiteral("function main(c) { return {ok: true}; }"), Json::object()), Json::parse(R"({"ok": true})"));
}

namespace {

// The script hosts this process started that are still running.
std::vector<pid_t> runningScriptHosts() {
    std::vector<pid_t> hosts;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        // Entries of /proc that are not numbers, such as "self", are no processes and are skipped.
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        // "<pid> (<name>) <state> <parent pid> …"; the name is cut to 15 characters.
        const qsizetype close = stat.lastIndexOf(')');
        // The search is for the last bracket because a process name may itself contain brackets or
        // spaces. Text without one, such as an empty read, gives -1 and is skipped.
        if (close < 0 || !stat.contains("(VantrelScriptHo)")) continue;
        // Two characters on, past the bracket and the space, the state is field 0 and the parent's
        // id field 1: "12 (VantrelScriptHo) S 7 …" gives "S" and "7". Comparing the parent leaves
        // out hosts that belong to another test process running at the same time.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toUtf8()) hosts.push_back(pid);
    }
    return hosts;
}

}  // namespace

// A fault of the engine ends only its host, and the run fails naming the script.
TEST_F(ScriptOverwrite, AHostThatCrashesFailsTheRunUnderTheScriptsName) {
    // Long enough that the endless script is still running when the signal is sent; otherwise the
    // run could end with the timeout error instead.
    timings().scriptTimeLimit = 30s;
    // A process can handle SIGSEGV but not SIGKILL, so the second round shows that the crash is
    // noticed without any help from the host.
    for (const int signal : {SIGSEGV, SIGKILL}) {
        bool done = false;
        QString error;
        // The results go in as parameters because those are kept in the coroutine's frame, while
        // captures would live in the lambda object.
        auto run = [](bool& finished, QString& message) -> QCoro::Task<> {
            try {
                auto evaluation =
                    handleEvaluate(QStringLiteral("function main(c) { for (;;) {} }"), Json::object(), QStringLiteral("Spinner"));
                co_await std::move(evaluation);
            } catch (const ScriptError& e) {
                // Only a ScriptError is caught. With another error finished stays false, and the
                // wait for it fails the test.
                message = e.message();
            }
            finished = true;
        };
        // The task is started but not awaited, which leaves this thread free to find the host and
        // send the signal while the script loops.
        auto task = run(done, error);
        std::vector<pid_t> hosts;
        ASSERT_TRUE(waitUntil([&] { return !(hosts = runningScriptHosts()).empty(); }));
        // Exactly one host means none is left over from an earlier run, so the signal hits the one
        // that runs this script.
        ASSERT_EQ(hosts.size(), 1u);
        ::kill(hosts.front(), signal);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        // The number in the message is that of the signal sent, on Linux 11 for SIGSEGV and 9 for
        // SIGKILL.
        EXPECT_EQ(error, QStringLiteral(R"(The script "Spinner" failed: the script engine crashed (signal %1))").arg(signal));
    }
    // The next run has a host of its own.
    EXPECT_EQ(evaluate(QStringLiteral("function main(c) { return {ok: true}; }"), Json::object()), Json::parse(R"({"ok": true})"));
}
