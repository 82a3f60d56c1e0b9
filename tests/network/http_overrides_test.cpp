#include <gtest/gtest.h>

#include <QNetworkRequest>

#include "loopback_servers.h"
#include "network/http_overrides.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

HttpResponse get(HttpClient& client, const QString& url) {
    return runTask(httpCall(client, QNetworkRequest(QUrl(url)), HttpCallOptions{.limit = 5s}));
}

}  // namespace

TEST(ProxyChoice, FollowsTheRunningStateAndLeavesLoopbackDirect) {
    struct Case {
        const char* url;
        bool isStart;
        bool suspend;
        int port;
        const char* directive;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9/x", true, false, 27890, "DIRECT"},
        {"https://example.test/", true, false, 27890, "PROXY localhost:27890"},
        {"http://localhost:8080/x", true, false, 7890, "PROXY localhost:7890"},
        {"https://example.test/", true, true, 27890, "DIRECT"},
        {"https://example.test/", false, false, 27890, "DIRECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ProxyChoiceState state;
        state.suspend.set(c.suspend);
        if (c.isStart) state.runOn(quint16(c.port));
        VantrelHttpOverrides overrides(state.isStart, state.suspend, state.patch);
        EXPECT_EQ(overrides.handleFindProxy(QUrl(QString::fromLatin1(c.url))), QString::fromLatin1(c.directive));
    }
}

TEST(ProxyChoice, LogsTheAddressWithoutItsSecrets) {
    ProxyChoiceState state;
    state.runOn(27890);
    VantrelHttpOverrides overrides(state.isStart, state.suspend, state.patch);
    LogCapture logs;
    overrides.handleFindProxy(QUrl("http://127.0.0.1:47890/ping"));
    EXPECT_TRUE(logs.lines.isEmpty());  // loopback: decided before anything is read
    overrides.handleFindProxy(QUrl("https://user:pw@sub.example.test:8443/api/v1/sub?token=secret#frag"));
    ASSERT_EQ(logs.lines.size(), 1);
    EXPECT_EQ(logs.lines[0].payload, "[APP] find https://sub.example.test:8443/api/v1/sub proxy: true");
}

TEST(ProxyChoice, EachRequestTakesTheRouteOfThatMoment) {
    ScriptedHttpServer server;
    server.on("/x", {200, "hello"});
    RecordingProxy mixedPort;
    ProxyChoiceState state;
    VantrelHttpOverrides overrides(state.isStart, state.suspend, state.patch);
    auto client = overrides.createHttpClient([] { return QByteArray("test"); });

    EXPECT_EQ(get(*client, server.url("/x", "localhost")).body, "hello");
    EXPECT_TRUE(mixedPort.targets.isEmpty());

    state.runOn(mixedPort.serverPort());
    EXPECT_EQ(get(*client, server.url("/x", "localhost")).body, "hello");
    EXPECT_EQ(get(*client, server.url("/x")).body, "hello");  // 127.0.0.1 stays direct
    EXPECT_EQ(mixedPort.targets, QStringList{"GET " + server.url("/x", "localhost")});

    state.suspend.set(true);
    EXPECT_EQ(get(*client, server.url("/x", "localhost")).body, "hello");
    state.suspend.set(false);
    state.isStart.set(false);
    EXPECT_EQ(get(*client, server.url("/x", "localhost")).body, "hello");
    EXPECT_EQ(mixedPort.targets.size(), 1);
    EXPECT_EQ(server.count("/x"), 5);
}

TEST(ProxyChoice, CertificatesAreVerifiedOnEveryRoute) {
    ScriptedHttpServer server(testServerTls());
    server.on("/secure", {200, "secret"});
    RecordingProxy mixedPort;
    ProxyChoiceState state;
    VantrelHttpOverrides overrides(state.isStart, state.suspend, state.patch);
    const QString url = server.url("/secure", "localhost");

    for (bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through the mixed port" : "direct");
        if (throughProxy) state.runOn(mixedPort.serverPort());
        else state.isStart.set(false);
        // A client keeps the trust it started with for a host, so each trust gets its own.
        auto untrustingClient = overrides.createHttpClient([] { return QByteArray("test"); });
        const HttpResponse untrusted = get(*untrustingClient, url);
        EXPECT_EQ(untrusted.failure, HttpFailure::badCertificate) << untrusted.errorText.toStdString();
        EXPECT_TRUE(untrusted.body.isEmpty());
        TrustTestCa trust;
        auto client = overrides.createHttpClient([] { return QByteArray("test"); });
        const HttpResponse trusted = get(*client, url);
        EXPECT_TRUE(trusted.ok()) << trusted.errorText.toStdString();
        EXPECT_EQ(trusted.body, "secret");
    }
    EXPECT_EQ(mixedPort.targets, (QStringList{"CONNECT localhost:" + QString::number(server.serverPort()),
                                              "CONNECT localhost:" + QString::number(server.serverPort())}));
}
