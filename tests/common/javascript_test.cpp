#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>

#include "common/javascript.h"
#include "common/javascript_limits.h"
#include "common/javascript_wire.h"

using namespace vantrel;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

QString scriptReturning(const QString& body) { return QStringLiteral("function main(c) { %1 }").arg(body); }

// The error text of a run that must fail with E.
template <typename E>
QString failure(const QString& script, const Json& config = Json::object(), const ScriptLimits& limits = {}) {
    try {
        runScriptMain(script, config, limits);
    } catch (const E& e) {
        return e.message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other error: " << e.what();
        return {};
    }
    ADD_FAILURE() << "no error";
    return {};
}

}  // namespace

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
    // A thrown text of any length comes back cut, not as the whole text.
    const QString huge = failure<ScriptError>(scriptReturning("throw 'x'.repeat(10000000);"));
    EXPECT_GT(huge.size(), 1000);
    EXPECT_LE(huge.size(), 64 * 1024);
}

TEST(JavaScript, OnlyAnObjectIsAConfiguration) {
    for (const char* body : {"return 1;", "return 'text';", "return [1];", "return undefined;", "return null;"}) {
        EXPECT_THROW(runScriptMain(scriptReturning(QLatin1String(body)), Json::object()), ScriptError) << body;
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
                             "let a = []; for (;;) a.push(new Array(100000).fill(1));",
                             // A result far larger written out than it is in the engine.
                             "return {a: new Array(200000).fill('x'.repeat(100))};"}) {
        EXPECT_THROW(runScriptMain(scriptReturning(QLatin1String(body)), Json::object(), limits), ScriptMemoryError) << body;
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
    const Json probe =
        runScriptMain(scriptReturning("return {seen: [typeof std, typeof os, typeof require, typeof fetch]};"), Json::object());
    EXPECT_EQ(probe["seen"], Json::parse(R"(["undefined","undefined","undefined","undefined"])"));
    // Each run starts clean: nothing of one script is visible to the next.
    runScriptMain("globalThis.leak = 1; function main(c) { return c; }", Json::object());
    EXPECT_EQ(runScriptMain(scriptReturning("return {leak: typeof leak};"), Json::object())["leak"], "undefined");
}

// The configuration reaches `main` as the JSON literal of it would: the
// engine compares its view with the literal's, value by value.
TEST(JavaScript, ScriptsSeeTheConfigurationAsItsJsonLiteralWouldGiveIt) {
    const Json config = Json::parse(R"({
        "zero": 0, "small": 7, "negative": -7, "int32": 2147483647, "beyond-int32": 2147483648,
        "low": -2147483649, "int64": 9223372036854775807, "uint64": 18446744073709551615,
        "half": 0.5, "whole": 2.0, "tiny": 5e-324, "large": 1.7976931348623157e308, "negative-zero": -0.0,
        "text": "plain", "unicode": "é ü 中文 🚀", "escapes": "quote \" backslash \\ tab \t line \n nul \u0000",
        "": "empty key", "10": "ten", "2": "two", "-1": "minus one", "01": "leading zero",
        "yes": true, "no": false, "none": null, "list": [1, "a", null, [], {}, [[[]]]],
        "rules": ["DOMAIN-SUFFIX,example.com,Proxy", "MATCH,DIRECT"],
        "nested": {"a": {"b": {"c": [{"d": 1.25}]}}}
    })");
    Json withNotANumber = config;
    withNotANumber["not-a-number"] = std::nan("");  // written as null in JSON text
    const QString literal = dumpJson(withNotANumber);
    const QString script = QStringLiteral(R"(
        function main(c) {
            const literal = %1;
            const kinds = v => JSON.stringify(v, (k, x) => typeof x === "object" ? x : typeof x + ":" + String(x));
            return {seen: kinds(c), literal: kinds(literal), keys: Object.keys(c).join("|"),
                    literalKeys: Object.keys(literal).join("|"), negativeZero: Object.is(c["negative-zero"], -0)};
        })")
                               .arg(literal);
    const Json seen = runScriptMain(script, withNotANumber);
    EXPECT_EQ(seen["seen"], seen["literal"]);
    EXPECT_EQ(seen["keys"], seen["literalKeys"]);
    EXPECT_EQ(seen["negativeZero"], true);

    // A "__proto__" key is a key like any other, as JSON.parse makes it, and
    // comes back (a literal would have made it the prototype and lost it).
    const Json proto = Json::parse(R"({"__proto__": {"polluted": true}, "a": 1})");
    const Json back = runScriptMain(scriptReturning("c.b = typeof c.polluted; return c;"), proto);
    EXPECT_EQ(dumpJson(back), R"({"__proto__":{"polluted":true},"a":1,"b":"undefined"})");
}

// What `main` gives reads back as a JSON reader would read JSON.stringify's
// text of it: the engine writes that text beside the value, and both must
// agree, kind of number included.
TEST(JavaScript, TheResultReadsBackAsItsJsonTextWould) {
    const std::vector<const char*> values = {
        "{a: 1, b: 'two', c: true, d: null, e: [1, [2, [3]]]}",
        "{2: 'b', 1: 'a', x: 'c', '-1': 'm'}",
        "[undefined, function () {}, Symbol('s'), , 4]",
        "{a: undefined, f() {}, [Symbol('s')]: 1, b: 2}",
        "new Date(0)",
        "{toJSON(key) { return 'key ' + key; }}",
        "[{toJSON(key) { return typeof key + ' ' + key; }}]",
        "{inner: {toJSON(key) { return [key]; }}}",
        "new Number(3.5)",
        "new String('boxed')",
        "new Boolean(false)",
        "Object.assign(new Number(1), {ignored: true})",
        "(() => { const n = new Number(2); n.valueOf = () => 42; return n; })()",
        "Object.assign(Object.create({inherited: 1}), {own: 2})",
        "Object.defineProperty({shown: 1}, 'hidden', {value: 2, enumerable: false})",
        "{get computed() { return 5; }}",
        "Object.assign(Object.create(null), {bare: 1})",
        "new (class { constructor() { this.x = 1; } method() {} })()",
        "new Map([[1, 2]])",
        "/re/g",
        "new Error('e')",
        "new Uint8Array([1, 2])",
        "new Proxy({a: 1}, {})",
        "new Proxy([1, 2], {})",
        "[NaN, Infinity, -Infinity, -0, 0.1, 1e-7, 123456789.125]",
        "[2 ** 31, 2 ** 53, 2 ** 53 + 2, 2 ** 60, -(2 ** 63), 2 ** 64, 1e20, 1e21, 1.5e300]",
        "['é ü 中文 🚀', 'a\\u0000b', '\\u2028', 'quote \" \\\\']",
    };
    for (const char* value : values) {
        const QString script = scriptReturning(
            QStringLiteral("const v = {v: %1}; return {text: JSON.stringify(v), value: v};").arg(QLatin1String(value)));
        const Json result = runScriptMain(script, Json::object());
        EXPECT_EQ(dumpJson(result["value"]), dumpJson(parseJson(fromStd(result["text"].get<std::string>())))) << value;
    }
    EXPECT_EQ(dumpJson(runScriptMain(scriptReturning("return {n: [2 ** 60, -0, 1e21, NaN]};"), Json::object())),
              R"({"n":[1152921504606847000,0,1e+21,null]})");

    EXPECT_EQ(failure<ScriptError>(scriptReturning("const a = {}; a.self = a; return a;")), "TypeError: circular reference");
    EXPECT_EQ(failure<ScriptError>(scriptReturning("return {n: 1n};")), "TypeError: bigint are forbidden in JSON.stringify");
    EXPECT_EQ(failure<ScriptError>(scriptReturning("return {n: Object(1n)};")), "TypeError: bigint are forbidden in JSON.stringify");
    EXPECT_EQ(failure<ScriptError>(scriptReturning("return {v: {toJSON() { throw new Error('boom'); }}};")), "Error: boom");
    EXPECT_EQ(failure<ScriptError>(scriptReturning("return {get v() { throw new Error('getter'); }};")), "Error: getter");
    // A lone surrogate has no UTF-8 form.
    EXPECT_TRUE(failure<ScriptError>(scriptReturning("return {v: '\\ud800'};")).contains("not valid Unicode"));
    // Nesting beyond what the app reads is refused, not a crash.
    EXPECT_TRUE(failure<ScriptError>(scriptReturning("let v = {}; for (let i = 0; i < 5000; ++i) v = {v}; return v;"))
                    .contains("nested deeper"));
}

TEST(JavaScript, ConsoleLinesReachTheConsoleInOrderAndBounded) {
    std::vector<std::pair<LogLevel, QString>> lines;
    const ScriptConsole console = [&](LogLevel level, const QString& text) { lines.emplace_back(level, text); };
    const QString script = QStringLiteral(R"(
        function main(c) {
            console.log("rules:", c.rules.length, [1, 2], {a: 1}, null, undefined);
            console.warn("careful");
            console.error("wrong");
            console.log("🚀".repeat(3000));
            for (let i = 0; i < 1000; ++i) console.log("line " + i);
            return c;
        })");
    runScriptMain(script, Json::parse(R"({"rules": ["MATCH,DIRECT"]})"), {}, console);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::info, QStringLiteral("rules: 1 1,2 [object Object] null undefined")));
    EXPECT_EQ(lines[1], std::make_pair(LogLevel::warning, QStringLiteral("careful")));
    EXPECT_EQ(lines[2], std::make_pair(LogLevel::error, QStringLiteral("wrong")));
    EXPECT_EQ(lines[3].second, QStringLiteral("🚀").repeated(500) + QStringLiteral("…"));
    EXPECT_EQ(lines[4].second, "line 0");
    EXPECT_EQ(lines[99].second, "line 95");
    EXPECT_EQ(lines[100], std::make_pair(LogLevel::warning, QStringLiteral("further console output dropped")));

    // Lines written before the script fails still arrive.
    lines.clear();
    EXPECT_THROW(runScriptMain(scriptReturning("console.log('before'); throw new Error('x');"), Json::object(), {}, console),
                 ScriptError);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "before");
}

TEST(JavaScript, ALargeConfigurationMakesTheRoundTripUnchanged) {
    Json config = Json::object();
    Json rules = Json::array();
    for (int i = 0; i < 20000; ++i) rules.push_back("DOMAIN-SUFFIX,site-" + std::to_string(i) + ".example,Proxy");
    Json proxies = Json::array();
    for (int i = 0; i < 2000; ++i)
        proxies.push_back({{"name", "node-" + std::to_string(i)}, {"port", 10000 + i}, {"udp", i % 2 == 0}, {"weight", i / 8.0}});
    config["proxies"] = std::move(proxies);
    config["rules"] = std::move(rules);
    EXPECT_EQ(runScriptMain(scriptReturning("return c;"), config), config);
}

// Work the engine cannot interrupt (a regular expression that backtracks
// without end) is ended by the app's kill, or else by the operating system's
// CPU limit, a second past the engine's.
TEST(JavaScript, WorkTheEngineCannotInterruptEndsAtAKillOrTheCpuLimit) {
    const QString backtrack = scriptReturning("/(a+)+$/.test('a'.repeat(40) + 'b'); return c;");
    for (const auto grace : {300ms, 60000ms}) {
        ScriptLimits limits;
        limits.timeLimit = 100ms;
        limits.stopGrace = grace;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failure<ScriptTimeoutError>(backtrack, Json::object(), limits), "Script timed out after 100 ms");
        // Two seconds of CPU time, however busy the machine; far below the grace.
        EXPECT_LT(clock.elapsed(), 30000) << grace.count();
    }
}

TEST(JavaScript, TheOperatingSystemHoldsTheHostToItsLimits) {
    QProcess shell;
    limitScriptProcess(shell, ScriptProcessLimits{std::chrono::seconds(3), 300u * 1024u * 1024u});
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -t; ulimit -v; ulimit -c")});
    ASSERT_TRUE(shell.waitForFinished(5000));
    EXPECT_EQ(shell.readAllStandardOutput(), "3\n307200\n0\n");

    // An allocation beyond the address space fails.
    for (const auto& [space, fits] : {std::pair{64u, false}, std::pair{512u, true}}) {
        QProcess dd;
        limitScriptProcess(dd, ScriptProcessLimits{std::chrono::seconds(5), std::size_t(space) * 1024u * 1024u});
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=/dev/null"), QStringLiteral("bs=128M"),
                                        QStringLiteral("count=1")});
        ASSERT_TRUE(dd.waitForFinished(10000));
        EXPECT_EQ(dd.exitStatus() == QProcess::NormalExit && dd.exitCode() == 0, fits) << space;
    }

    // Endless work is ended by the CPU limit.
    QProcess burner;
    limitScriptProcess(burner, ScriptProcessLimits{std::chrono::seconds(1), 300u * 1024u * 1024u});
    burner.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    ASSERT_TRUE(burner.waitForFinished(30000));
    EXPECT_EQ(burner.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(burner.exitCode(), SIGXCPU);
}

TEST(ScriptWire, ValuesMakeTheRoundTripWithTheirKinds) {
    Json value = Json::object();
    Json numbers = Json::array();
    for (const std::uint64_t u : std::initializer_list<std::uint64_t>{0, 127, 128, 255, 256, 65535, 65536, 4294967295ull,
                                                                      4294967296ull, 18446744073709551615ull})
        numbers.push_back(u);
    for (const std::int64_t i : std::initializer_list<std::int64_t>{-1, -32, -33, -128, -129, -32768, -32769, -2147483648ll,
                                                                    -2147483649ll, std::numeric_limits<std::int64_t>::min()})
        numbers.push_back(i);
    for (const double d : {0.5, -0.0, 1e300, 5e-324}) numbers.push_back(d);
    value["numbers"] = numbers;
    Json texts = Json::array();
    for (const std::size_t n : std::initializer_list<std::size_t>{0, 31, 32, 255, 256, 65535, 65536}) texts.push_back(std::string(n, 'x'));
    texts.push_back("é\0中🚀"s);
    value["texts"] = texts;
    for (const int n : {15, 16, 65536}) {
        Json list = Json::array();
        Json map = Json::object();
        for (int i = 0; i < n; ++i) {
            list.push_back(i % 2 == 0);
            map.get_ref<Json::object_t&>().emplace_back("k" + std::to_string(i), nullptr);  // keys known to be new
        }
        value["list-" + std::to_string(n)] = list;
        value["map-" + std::to_string(n)] = map;
    }
    const std::string bytes = scriptwire::encodeJsonValue(value);
    const std::optional<Json> back = scriptwire::decodeJsonValue(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(dumpJson(*back), dumpJson(value));
    // Measured and written in pieces, the bytes are the same.
    EXPECT_EQ(scriptwire::encodedJsonSize(value), bytes.size());
    std::string joined;
    std::size_t pieces = 0;
    scriptwire::encodeJsonValue(value, 4096, [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
    });
    EXPECT_EQ(joined, bytes);
    EXPECT_GT(pieces, bytes.size() / (4096 + 65536 + 16));
    EXPECT_EQ(scriptwire::decodeJsonValue(scriptwire::encodeJsonValue(Json::array({std::nan(""), INFINITY}))),
              Json::parse("[null, null]"));
    EXPECT_THROW(scriptwire::encodeJsonValue(Json::binary({1})), std::invalid_argument);
}

// A count on the wire claims room it may never fill: nested maps that each
// claim as many entries as the bytes left allow must not reserve that room
// level after level (a 1 MB frame would ask for tens of GB).
// The app's reading of an answer, as a hostile or broken host may send it.
TEST(ScriptWire, AnAnswerIsReadFrameByFrameAndABrokenOneIsRefused) {
    using scriptwire::Frame;
    const std::string value = scriptwire::encodeJsonValue(Json{{"a", 1}});
    const auto frame = [](Frame kind, std::string_view payload) {
        std::string out;
        scriptwire::appendFrame(out, kind, payload);
        return out;
    };
    const auto read = [](std::string bytes, QStringList* lines = nullptr) {
        QByteArray data = QByteArray::fromStdString(bytes);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return readScriptAnswer(buffer, {}, [lines](LogLevel, const QString& text) {
            if (lines) *lines << text;
        });
    };
    QStringList lines;
    EXPECT_EQ(read(frame(Frame::console, "lhi") + frame(Frame::result, value), &lines), (Json{{"a", 1}}));
    EXPECT_EQ(lines, QStringList{"hi"});
    EXPECT_THROW(read(frame(Frame::failure, "sboom")), ScriptError);
    const std::vector<std::string> broken = {
        "",
        frame(Frame::console, "lhi"),                          // no last frame
        frame(Frame::result, value).substr(0, 8),              // cut short
        frame(Frame::result, "\xc1"),                          // no value
        frame(Frame::console, "xhi") + frame(Frame::result, value),  // an unknown console level
        frame(Frame::script, "x"),                             // a frame the host never sends
        frame(Frame::console, std::string(scriptwire::kConsoleBytesSent + 2, 'l')),  // above its cap
    };
    for (const auto& bytes : broken)
        EXPECT_THROW(read(bytes), ScriptHostError) << QByteArray::fromStdString(bytes).toHex().toStdString();
}

TEST(ScriptWireDeathTest, CountsOnTheWireReserveLittle) {
    constexpr int levels = 1000;
    constexpr std::size_t padding = 1 << 20;
    const std::size_t total = std::size_t(levels) * 6 + 1 + padding;
    std::string bytes;
    bytes.reserve(total);
    for (int i = 0; i < levels; ++i) {
        const auto count = std::uint32_t((total - bytes.size() - 5) / 2);
        bytes += '\xdf';
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((count >> shift) & 0xff);
        bytes += '\xa0';  // the key ""; its value is the next level
    }
    bytes.append(1 + padding, '\xc0');
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // 1 GB more than this process holds now: far below what trusting the counts takes.
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::size_t used = 0;
            if (FILE* status = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(status, "%zu", &used) != 1) used = 0;
                std::fclose(status);
            }
            limit.rlim_cur = rlim_t(used * std::size_t(sysconf(_SC_PAGESIZE)) + (std::size_t(1) << 30));
            setrlimit(RLIMIT_AS, &limit);
            std::exit(scriptwire::decodeJsonValue(bytes) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// The app reads what a broken or hostile host sends without reading past it,
// without trusting its counts, and without recursing without end.
TEST(ScriptWire, DamagedOrHostileValuesAreRefused) {
    const auto nested = [](int depth) { return std::string(std::size_t(depth), '\x91') + "\xc0"; };
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"\xc0", true},
        {"\xc0\xc0", false},                          // more than one value
        {"\xc1", false},                              // a code never used
        {"\xa5" "ab", false},                         // a text cut short
        {"\xdb\xff\xff\xff\xff" "ab", false},         // a text longer than the bytes left
        {"\xdd\xff\xff\xff\xff\xc0", false},          // an array longer than the bytes left
        {"\xdf\x00\x01\x00\x00\xc0\xc0"s, false},      // a map longer than the bytes left
        {"\x81\x01\x02", false},                      // a key that is not a text
        {"\x82\xa1" "a\x01\xa1" "a\x02", false},      // a key twice
        {"\xc4\x01x", false},                         // binary data
        {"\xd4\x01\x00"s, false},                      // an extension
        {"\xcb\xff\xff\x02\xf8\xcf\xcf\xcf\x6b"s, true},  // a NaN, read as JSON.stringify gives it: null
        {nested(scriptwire::kMaxNesting), true},
        {nested(scriptwire::kMaxNesting + 1), false},
    };
    for (const auto& [bytes, readable] : cases)
        EXPECT_EQ(scriptwire::decodeJsonValue(bytes).has_value(), readable) << QByteArray::fromStdString(bytes).toHex().toStdString();

    EXPECT_EQ(scriptwire::decodeJsonValue("\x92\xcb\x7f\xf0\x00\x00\x00\x00\x00\x00\xca\xff\xc0\x00\x00"s),
              Json::array({nullptr, nullptr}))
        << "not finite numbers";

    // A repeated key in a large map too.
    std::string large = "\xde\x00\x11"s;
    for (int i = 0; i < 17; ++i) large += std::string("\xa2k") + char('a' + std::min(i, 15)) + "\xc0";
    EXPECT_FALSE(scriptwire::decodeJsonValue(large));

    Json deep = nullptr;
    for (int i = 0; i <= scriptwire::kMaxNesting; ++i) deep = Json::array({std::move(deep)});
    EXPECT_THROW(scriptwire::encodeJsonValue(deep), std::invalid_argument);
    EXPECT_THROW(scriptwire::encodedJsonSize(deep), std::invalid_argument);
    EXPECT_THROW(scriptwire::encodedJsonSize(Json::array({Json::binary({1})})), std::invalid_argument);
}
