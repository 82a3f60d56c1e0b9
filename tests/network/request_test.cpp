#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <QElapsedTimer>
#include <QTcpServer>

#include "errors/errors.h"
#include "loopback_servers.h"
#include "network/request.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Listens on port 0 to get a free port and reads the number while the probe still listens. The
// probe is destroyed on return, which closes the port, so a later connection to the URL is
// refused.
QString closedPortUrl(const QString& path) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1%2").arg(probe.serverPort()).arg(path);
}

// A Request whose outside services are loopback servers.
struct RequestUnderTest {
    // The version is set here over whatever the caller passed, because the user agent and update
    // tests both count on 1.2.3. The overrides are built first since the Request takes a reference
    // to them.
    explicit RequestUnderTest(RequestSettings settings = {}) {
        settings.packageVersion = QStringLiteral("1.2.3");
        overrides = std::make_unique<VantrelHttpOverrides>(state.isStart, state.suspend, state.patch);
        request = std::make_unique<Request>(*overrides, state.patch, std::move(settings));
    }
    // Keep this order: members are destroyed last to first, so the request goes before the
    // overrides it was given, and both go before the cells.
    ProxyChoiceState state;
    std::unique_ptr<VantrelHttpOverrides> overrides;
    std::unique_ptr<Request> request;
};

// Seven lookup services, one server each (a client opens at most six
// connections to one server at a time), all silent until a test scripts them.
struct LookupServers {
    static constexpr const char* kPaths[7] = {"/", "/", "/json", "/json", "/json", "/geoip", "/json"};

    LookupServers() {
        for (int row = 0; row < 7; ++row) {
            rows[row] = std::make_unique<ScriptedHttpServer>();
            // A silent row keeps its lookup pending, so a row the test did not script can neither
            // win nor fail early. answer() scripts the same path again with a real reply.
            rows[row]->on(kPaths[row], {.never = true});
        }
    }
    void answer(int row, ScriptedHttpServer::Reply reply) { rows[row]->on(kPaths[row], std::move(reply)); }
    // The host is a parameter because the test that goes through the proxy asks for localhost
    // instead of the numeric address.
    RequestSettings settings(const QString& host = QStringLiteral("127.0.0.1")) const {
        RequestSettings s;
        for (int row = 0; row < 7; ++row) s.ipLookupBases[row] = QUrl(rows[row]->base(host));
        return s;
    }
    int requests() const {
        int n = 0;
        for (const auto& row : rows) n += int(row->requests().size());
        return n;
    }
    // Sums the requests whose client went away before a reply. With two of seven rows answered, a
    // cancelled remainder shows up here as 5.
    int abandoned() const {
        int n = 0;
        for (const auto& row : rows) n += row->abandoned();
        return n;
    }

    std::array<std::unique_ptr<ScriptedHttpServer>, 7> rows;
};

}  // namespace

TEST(HttpService, EachClientSendsItsUserAgentAndARequestsOwnWins) {
    ScriptedHttpServer server;
    server.on("/ua", {200, "ok"});
    server.on("/sub", {200, "proxies: []"});
    struct Case {
        std::optional<QString> globalUa;
        QByteArray appAgent;
    };
    // A missing or blank global user agent falls back to the app's own, which carries package
    // version 1.2.3. Otherwise the text is trimmed, so " x " is sent as "x".
    const Case cases[] = {
        {std::nullopt, "Marlowen marlowen/v1.2.3 clash Platform/windows"},
        {QStringLiteral("   "), "Marlowen marlowen/v1.2.3 clash Platform/windows"},
        {QStringLiteral(" x "), "x"},
    };
    for (const Case& c : cases) {
        RequestUnderTest t;
        // The setting changes after the Request was built, so the user agent has to follow the
        // cell and not a value kept from construction.
        t.state.patch.update([&](PatchClashConfig p) {
            p.globalUa = c.globalUa;
            return p;
        });
        runTask(t.request->getTextResponseForUrl(server.url("/ua")));
        EXPECT_EQ(server.requests().last().headers.at("user-agent"), c.appAgent);
        // Subscription downloads send a fixed user agent of their own, even in the pass where the
        // global one is "x".
        runTask(t.request->getFileResponseForUrl(server.url("/sub")));
        EXPECT_EQ(server.requests().last().headers.at("user-agent"), "clash/2.0.0 Vantrel");
        EXPECT_EQ(server.requests().last().headers.at("cache-control"), "no-cache");
        runTask(httpCall(t.request->generalClient(), QNetworkRequest(QUrl(server.url("/ua")))));
        EXPECT_EQ(server.requests().last().headers.at("user-agent"), Request::browserUserAgent());
    }
}

TEST(HttpService, SubscriptionDownloadTakesTheProxyRouteAndMapsItsErrors) {
    ScriptedHttpServer server;
    server.on("/sub", {200, "proxies: []", {{"subscription-userinfo", "upload=1; download=2; total=3; expire=4"}}});
    server.on("/gone", {404, "no"});
    RecordingProxy mixedPort;
    RequestUnderTest t;
    t.state.runOn(mixedPort.serverPort());

    // With the proxy on, the recorded target must be the absolute URL with its query intact, and
    // the list comparison also proves that exactly one request was made.
    const SubscriptionResponse response = runTask(t.request->getFileResponseForUrl(server.url("/sub?token=abc", "localhost")));
    EXPECT_EQ(response.body, "proxies: []");
    EXPECT_EQ(response.header("subscription-userinfo"), QStringLiteral("upload=1; download=2; total=3; expire=4"));
    EXPECT_EQ(mixedPort.targets, QStringList{"GET " + server.url("/sub?token=abc", "localhost")});

    // The failure cases run without the proxy, so a refused connection or an unknown name is met
    // by the client itself and not by the recording proxy.
    t.state.isStart.set(false);
    // A server whose certificate nobody here trusts.
    ScriptedHttpServer untrusted(testServerTls());
    untrusted.on("/sub", {200, "proxies: []"});
    struct Case {
        QString url;
        QString message;  // empty: the network layer's own text
        QString reason;
    };
    // Only the 404 case got an HTTP answer, and it has a fixed message. The other three fail below
    // HTTP, where the message must merely be non-empty and the reason tells them apart. Names
    // under .invalid are reserved and never resolve.
    const Case cases[] = {
        {server.url("/gone", "localhost"), QStringLiteral("Network exception, please check your connection and try again"),
         QStringLiteral("The server answered with HTTP status 404.")},
        {closedPortUrl("/sub"), QString(), QStringLiteral("The server refused the connection.")},
        {QStringLiteral("http://vantrel-test.invalid/sub"), QString(), QStringLiteral("The server's name could not be resolved.")},
        {untrusted.url("/sub"), QString(), QStringLiteral("The secure (TLS) connection to the server failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // A new capture for each case starts the count at zero, so exactly one info line per
        // failed download is required.
        LogCapture logs;
        try {
            runTask(t.request->getFileResponseForUrl(c.url));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            if (c.message.isEmpty()) EXPECT_FALSE(e.message().isEmpty());
            else EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.reason(), c.reason);
        }
        EXPECT_EQ(logs.count("getFileResponseForUrl error ", LogLevel::info), 1);
    }
}

TEST(HttpService, TextDownloadGivesTheTextOrRaises) {
    ScriptedHttpServer server;
    server.on("/rules.yaml", {200, "rules:\n  - MATCH,DIRECT\n"});
    server.on("/broken", {500, "oops"});
    RequestUnderTest t;
    EXPECT_EQ(runTask(t.request->getTextResponseForUrl(server.url("/rules.yaml"))), "rules:\n  - MATCH,DIRECT\n");
    EXPECT_THROW(runTask(t.request->getTextResponseForUrl(server.url("/broken?token=secret"))), AppError);
    // The token sits in the query of a URL that cannot be reached; the message shown to the user
    // must not repeat it.
    try {
        runTask(t.request->getTextResponseForUrl(closedPortUrl("/x?token=secret")));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.message().contains("secret"));
    }
}

TEST(ExitAddressLookups, EachRowReadsItsOwnFields) {
    // Every row has its own pair of field names, such as "query" with "countryCode" at index 4.
    // The address digit is the index plus one, so winner 4 must yield 5.5.5.5.
    const QByteArray answers[7] = {
        R"({"ip":"1.1.1.1","country_code":"AU"})",  R"({"ip":"2.2.2.2","cc":"BR"})",
        R"({"ip":"3.3.3.3","country_code":"CA"})",  R"({"ip":"4.4.4.4","cc":"DE"})",
        R"({"query":"5.5.5.5","countryCode":"ES"})", R"({"ip":"6.6.6.6","country_code":"FR"})",
        R"({"ip":"7.7.7.7","country":"GB"})",
    };
    for (int winner = 0; winner < 7; ++winner) {
        SCOPED_TRACE(winner + 1);
        LookupServers servers;
        // Only the winner answers, so the result can come from no other row's reader. A reader
        // looking for the wrong field would leave the check without this answer.
        servers.answer(winner, {200, answers[winner]});
        RequestUnderTest t(servers.settings());
        const Result<IpInfo> result = runTask(t.request->checkIp(CancelToken()));
        ASSERT_TRUE(result.isSuccess());
        ASSERT_TRUE(result.data);
        EXPECT_EQ(result.data->ip, QStringLiteral("%1.%1.%1.%1").arg(winner + 1));
        EXPECT_EQ(servers.rows[winner]->requests().size(), 1);
        EXPECT_EQ(servers.rows[winner]->requests()[0].target, LookupServers::kPaths[winner]);
    }
}

TEST(ExitAddressLookups, TheFirstValidAnswerWinsAndTheRestAreCancelled) {
    LookupServers servers;
    servers.answer(0, {200, R"({"ip":"1.1.1.1"})", {}, 10ms});  // no country: not valid
    // Index 0 answers first, after 10 ms, but lacks a country and costs one warning. Index 2
    // answers at 50 ms and wins, which leaves 7 - 2 = 5 lookups pending.
    servers.answer(2, {200, R"({"ip":"203.0.113.9","country_code":"JP"})", {}, 50ms});
    RequestUnderTest t(servers.settings());
    LogCapture logs;
    const Result<IpInfo> result = runTask(t.request->checkIp(CancelToken()));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.data, (IpInfo{"203.0.113.9", "JP"}));
    EXPECT_EQ(logs.count("checkIp error invalid json", LogLevel::warning), 1);
    // The five still waiting are dropped, not left to run out their ten seconds.
    EXPECT_TRUE(waitUntil([&] { return servers.abandoned() == 5; }, 3s)) << servers.abandoned();
}

TEST(ExitAddressLookups, WhenAllFailTheAnswerIsNoAddressAfterTheLastFailure) {
    TimingsGuard guard;
    // Shortened so the silent seventh row fails quickly; the guard puts the old limit back. The
    // check below asks for 300 ms, not 400, to leave room for timer inaccuracy.
    timings().ipLookupTimeout = 400ms;
    LookupServers servers;
    servers.answer(0, {404, "no"});
    // The body is valid for this row, so it is the status alone that disqualifies it: 201 is not
    // accepted in place of 200.
    servers.answer(1, {201, R"({"ip":"2.2.2.2","cc":"BR"})"});
    servers.answer(2, {200, ""});
    servers.answer(3, {200, "not json"});
    servers.answer(4, {200, R"({"ip":"5.5.5.5","countryCode":"ES"})"});  // row 5 reads "query"
    servers.answer(5, {200, R"(["ip","6.6.6.6"])"});
    // row 7 stays silent and runs into the limit
    RequestUnderTest t(servers.settings());
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    const Result<IpInfo> result = runTask(t.request->checkIp(CancelToken()));
    EXPECT_GE(clock.elapsed(), 300);  // not before the slowest lookup gave up
    // Failure of all lookups is still a success, but one without data. Callers can thus tell it
    // from a cancelled check, which is an error.
    EXPECT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.data);
    // Two empty answers and five errors account for all seven rows, so no failure goes unlogged or
    // is logged twice.
    EXPECT_EQ(logs.count("checkIp data empty", LogLevel::info), 2);
    EXPECT_EQ(logs.count("checkIp error ", LogLevel::warning), 5);
}

TEST(ExitAddressLookups, ACancelledCheckEndsAsCancelled) {
    LookupServers servers;
    RequestUnderTest t(servers.settings());
    CancelToken token;
    auto checking = t.request->checkIp(token);
    // Cancelling only after all seven requests have arrived makes sure that running lookups are
    // being stopped, not ones that have yet to start.
    ASSERT_TRUE(waitUntil([&] { return servers.requests() == 7; }));
    token.cancel();
    const Result<IpInfo> result = runTask(std::move(checking));
    EXPECT_EQ(result, Result<IpInfo>::error("cancelled"));

    CancelToken cancelledBefore;
    cancelledBefore.cancel();
    EXPECT_EQ(runTask(t.request->checkIp(cancelledBefore)), Result<IpInfo>::error("cancelled"));
    // Still 7: a token cancelled beforehand ends the check without sending anything.
    EXPECT_EQ(servers.requests(), 7);
    EXPECT_TRUE(waitUntil([&] { return servers.abandoned() == 7; }));
}

TEST(ExitAddressLookups, WhileTheProxyRunsTheyAskThroughIt) {
    LookupServers servers;
    // The other rows fail at once, leaving index 4 as the only possible winner.
    for (int row = 0; row < 7; ++row) servers.answer(row, {404, "no"});
    servers.answer(4, {200, R"({"query":"198.51.100.7","countryCode":"NL"})"});
    RecordingProxy mixedPort;
    RequestUnderTest t(servers.settings("localhost"));
    t.state.runOn(mixedPort.serverPort());
    const Result<IpInfo> result = runTask(t.request->checkIp(CancelToken()));
    EXPECT_EQ(result.data, (IpInfo{"198.51.100.7", "NL"}));
    // Looks for one entry instead of comparing the list, since the other lookups may have reached
    // the proxy too, in no fixed order.
    EXPECT_TRUE(mixedPort.targets.contains("GET " + servers.rows[4]->url("/json", "localhost")));
}

TEST(UpdateCheck, ComparesVersionsAndReadsTheManifest) {
    const Json newer = Json::parse(R"({"tag_name":"v1.2.4","body":"- faster","download_url":"https://dl.example.test/setup.exe"})");
    const Json netError = Json::parse(R"({"__net_error__":true})");
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        // No value means there is nothing to offer, the error marker means the check failed, and
        // any other object describes the newer release.
        std::optional<Json> expected;
        bool logged;
    };
    // Versions compare part by part: 1.1.9 is older than 1.2.3 because 1 < 2 decides before the 9
    // is looked at, and 1.2.3+7 is newer than 1.2.3 through its build number. Missing manifest
    // fields come back as null. A 204 gives the error marker but, unlike the other failures, no
    // warning.
    const Case cases[] = {
        {"same version", 200, R"({"platforms":{"windows":{"latest_version":"1.2.3","changelog":"x","download_url":"y"}}})",
         std::nullopt, false},
        {"older", 200, R"({"platforms":{"windows":{"latest_version":"1.1.9"}}})", std::nullopt, false},
        {"higher patch", 200,
         R"({"platforms":{"windows":{"latest_version":"1.2.4","changelog":"- faster","download_url":"https://dl.example.test/setup.exe"}},"other":1})",
         newer, false},
        {"higher build", 200, R"({"platforms":{"windows":{"latest_version":"1.2.3+7"}}})",
         Json::parse(R"({"tag_name":"v1.2.3+7","body":null,"download_url":null})"), false},
        {"no platforms", 200, R"({"version":"9.9.9"})", std::nullopt, false},
        {"no windows entry", 200, R"({"platforms":{"windows":"9.9.9"}})", std::nullopt, false},
        {"empty version", 200, R"({"platforms":{"windows":{"latest_version":""}}})", std::nullopt, false},
        {"null version", 200, R"({"platforms":{"windows":{"latest_version":null}}})", std::nullopt, false},
        {"a list", 200, R"([{"platforms":{}}])", netError, true},
        {"not json", 200, "<html>", netError, true},
        {"version not text", 200, R"({"platforms":{"windows":{"latest_version":124}}})", netError, true},
        {"version not numeric", 200, R"({"platforms":{"windows":{"latest_version":"1.x.0"}}})", netError, true},
        {"not found", 404, "", netError, true},
        {"no content", 204, "", netError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        server.on("/updates/downloads/version.json", {c.status, c.body});
        RequestSettings settings;
        settings.updateServer = QUrl(server.url("/updates/"));
        RequestUnderTest t(settings);
        LogCapture logs;
        EXPECT_EQ(runTask(t.request->checkForUpdate()), c.expected);
        EXPECT_EQ(logs.count("checkForUpdate failed", LogLevel::warning), c.logged ? 1 : 0);
        // One request per check, so a failed check is not repeated on its own.
        EXPECT_EQ(server.count("/updates/downloads/version.json"), 1);
    }

    RequestSettings unreachable;
    unreachable.updateServer = QUrl(closedPortUrl(QString()));
    RequestUnderTest t(unreachable);
    EXPECT_EQ(runTask(t.request->checkForUpdate()), netError);
}
