#include <gtest/gtest.h>

#include "common/javascript.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(JavaScript, MainRewritesTheConfigurationAndKeysKeepTheirOrder) {
    const Json config = Json::parse(R"({"mode": "rule", "proxies": [{"name": "a"}], "proxy-providers": {}})");
    const QString script = R"(
        function main(config) {
            config.proxies.push({name: "b"});
            config["mixed-port"] = 7890;
            return config;
        })";
    const Json result = runScriptMain(script, config);
    EXPECT_EQ(dumpJson(result),
              R"({"mode":"rule","proxies":[{"name":"a"},{"name":"b"}],"proxy-providers":{},"mixed-port":7890})");
}

TEST(JavaScript, TheScriptsErrorTextComesBack) {
    try {
        runScriptMain("function main(c) { throw new Error('no proxies here'); }", Json::object());
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "Error: no proxies here");
    }
    EXPECT_THROW(runScriptMain("function main(c) {", Json::object()), ScriptError);
    EXPECT_THROW(runScriptMain("var x = 1;", Json::object()), ScriptError);  // no main
}

TEST(JavaScript, OnlyAnObjectIsAConfiguration) {
    for (const char* body : {"return 1;", "return 'text';", "return [1];", "return undefined;", "return null;"}) {
        const QString script = QStringLiteral("function main(c) { %1 }").arg(QLatin1String(body));
        EXPECT_THROW(runScriptMain(script, Json::object()), ScriptError) << body;
    }
}

TEST(JavaScript, RunsAreBoundedAndSandboxed) {
    ScriptLimits limits;
    limits.timeLimit = 100ms;
    try {
        runScriptMain("function main(c) { for (;;) {} }", Json::object(), limits);
        FAIL() << "no time-out";
    } catch (const ScriptTimeoutError& e) {
        EXPECT_TRUE(e.message().contains("timed out")) << e.message().toStdString();
    }
    limits.timeLimit = 5s;
    limits.memoryLimit = 8 * 1024 * 1024;
    // Out of memory, the engine often throws a bare null; the limit is still recognised.
    for (const char* body : {"let a = []; for (;;) a.push('x'.repeat(1000));", "let s = 'x'; for (;;) s = s + s;",
                             "let a = []; for (;;) a.push(new Array(100000).fill(1));"}) {
        const QString script = QStringLiteral("function main(c) { %1 }").arg(QLatin1String(body));
        EXPECT_THROW(runScriptMain(script, Json::object(), limits), ScriptMemoryError) << body;
    }
    // A script's own error that merely reads like one is not taken for the limit.
    try {
        runScriptMain("function main(c) { throw new InternalError('out of memory'); }", Json::object(), limits);
        FAIL() << "no error";
    } catch (const ScriptMemoryError&) {
        FAIL() << "taken for the memory limit";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "InternalError: out of memory");
    }
    const Json probe = evaluateJavaScript("[typeof std, typeof os, typeof require, typeof fetch]");
    EXPECT_EQ(probe, Json::parse(R"(["undefined","undefined","undefined","undefined"])"));
    // Each run starts clean: nothing of one script is visible to the next.
    evaluateJavaScript("globalThis.leak = 1");
    EXPECT_EQ(evaluateJavaScript("typeof leak"), Json("undefined"));
}
