#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "common/javascript.h"
#include "common/timings.h"
#include "generator/script_overwrite.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

class ScriptOverwrite : public ::testing::Test {
protected:
    void TearDown() override { timings() = Timings{}; }

    static Json evaluate(const QString& script, const Json& config, const QString& label = QStringLiteral("Test script")) {
        return runTask(handleEvaluate(script, config, label));
    }

    // The error text of a run that must fail with E.
    template <typename E>
    static QString failure(const QString& script, const QString& label = QStringLiteral("Test script")) {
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
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"mode": "rule"})"))), R"({"mode":"rule","proxy-providers":{}})");
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"proxy-providers": null})"))), R"({"proxy-providers":{}})");
    EXPECT_EQ(dumpJson(evaluate(identity, Json::parse(R"({"proxy-providers": {"p": {"type": "file"}}})"))),
              R"({"proxy-providers":{"p":{"type":"file"}}})");

    const QString rewrite = QStringLiteral(R"(
        function main(config) {
          config.rules = config.rules.map(r => r.replace("Proxy", "Auto"));
          return {rules: config.rules, note: typeof config["proxy-providers"]};
        })");
    EXPECT_EQ(dumpJson(evaluate(rewrite, Json::parse(R"({"rules": ["MATCH,Proxy"]})"))),
              R"({"rules":["MATCH,Auto"],"note":"object"})");
}

TEST_F(ScriptOverwrite, TheScriptsOwnErrorsAndResultsOfTheWrongKindAreRaised) {
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { throw new Error('no proxies here'); }")),
              "Error: no proxies here");
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { return c.missing.field; }")),
              "TypeError: cannot read property 'field' of undefined");
    EXPECT_TRUE(failure<ScriptError>(QStringLiteral("function main(c) {")).startsWith("SyntaxError"));
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("var notMain = 1;")), "ReferenceError: 'main' is not defined");
    // Deep recursion is the engine's error, not a crash of the worker.
    EXPECT_EQ(failure<ScriptError>(QStringLiteral("function main(c) { const f = n => f(n + 1) + 1; return f(0); }")),
              "InternalError: stack overflow");
    for (const char* result : {"null", "undefined", "42", "'text'", "[1, 2]", "() => 1"}) {
        const QString script = QStringLiteral("function main(c) { return %1; }").arg(QLatin1String(result));
        EXPECT_TRUE(failure<ScriptError>(script).endsWith("is not a subtype of type 'Map<String, dynamic>'")) << result;
    }
}

TEST_F(ScriptOverwrite, AScriptThatRunsOrGrowsWithoutEndIsStoppedAndNamed) {
    timings().scriptTimeLimit = 200ms;
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { for (;;) {} }"), QStringLiteral("Endless")),
              R"(The script "Endless" ran longer than 200 ms and was stopped)");
    // Filling 256 MB takes seconds on a busy machine; the time limit must not end it first.
    timings().scriptTimeLimit = 120s;
    EXPECT_EQ(failure<ScriptMemoryError>(QStringLiteral("function main(c) { let s = 'x'; for (;;) s = s + s; }"),
                                         QStringLiteral("Hungry")),
              R"(The script "Hungry" needed more than 256 MB of memory and was stopped)");
    EXPECT_EQ(failure<ScriptMemoryError>(QStringLiteral("function main(c) { const a = []; for (;;) a.push({n: a.length}); }"),
                                         QStringLiteral("Hoarder")),
              R"(The script "Hoarder" needed more than 256 MB of memory and was stopped)");
}

TEST_F(ScriptOverwrite, TheUiThreadRunsWhileAScriptRuns) {
    timings().scriptTimeLimit = 400ms;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10ms);
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { for (;;) {} }")),
              R"(The script "Test script" ran longer than 400 ms and was stopped)");
    EXPECT_GE(ticks, 10);
}

// The engine cannot interrupt a regular expression that backtracks without
// end; the run is given up anyway and the worker left to it.
TEST_F(ScriptOverwrite, WorkTheEngineCannotInterruptIsGivenUp) {
    timings().scriptTimeLimit = 100ms;
    timings().scriptStopGrace = 300ms;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure<ScriptTimeoutError>(QStringLiteral("function main(c) { /(a+)+$/.test('a'.repeat(40) + 'b'); return c; }"),
                                          QStringLiteral("Backtracker")),
              R"(The script "Backtracker" ran longer than 100 ms and was stopped)");
    EXPECT_LT(clock.elapsed(), 3000);
    // Later scripts still run.
    EXPECT_EQ(evaluate(QStringLiteral("function main(c) { return {ok: true}; }"), Json::object()), Json::parse(R"({"ok": true})"));
}
