#include <gtest/gtest.h>

#include "core_harness.h"
#include "loopback_servers.h"
#include "network/request.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::string directProfile(quint16 mixedPort) {
    return "mixed-port: " + std::to_string(mixedPort) + R"(
mode: rule
proxies:
  - name: a
    type: http
    server: 127.0.0.1
    port: 1
proxy-groups:
  - name: Proxy
    type: select
    proxies: [DIRECT, a]
rules:
  - MATCH,Proxy
)";
}

// The destination ports of the connections the core reported so far.
QList<int> relayedPorts(const CoreHarness& core) {
    QList<int> ports;
    for (const Json& event : core.events())
        if (event["data"]["type"] == Json("request"))
            ports << std::stoi(event["data"]["data"]["metadata"]["destinationPort"].get<std::string>());
    return ports;
}

}  // namespace

// The app's requests ride through the real core's mixed port while the proxy
// runs: plain HTTP and an HTTPS tunnel whose certificate is still checked.
TEST(StandinCoreRoute, RequestsRideThroughTheCoresMixedPortWhileItRuns) {
    CoreHarness core;
    core.startInitialised();
    const quint16 mixedPort = freeTcpPort();
    core.setupConfig(directProfile(mixedPort));
    ASSERT_EQ(core.request("startListener"), Json(true));

    ScriptedHttpServer lookup;
    lookup.on("/json", {200, R"({"query":"198.51.100.20","countryCode":"SE"})"});
    ScriptedHttpServer subscriptions(testServerTls());
    subscriptions.on("/sub", {200, "proxies: []"});

    ProxyChoiceState state;
    VantrelHttpOverrides overrides(state.isStart, state.suspend, state.patch);
    RequestSettings settings;
    for (QUrl& base : settings.ipLookupBases) base = QUrl(QStringLiteral("http://127.0.0.1:1"));  // refused at once
    settings.ipLookupBases[4] = QUrl(lookup.base("localhost"));
    Request request(overrides, state.patch, settings);
    state.runOn(mixedPort);

    const Result<IpInfo> exit = runTask(request.checkIp(CancelToken()));
    EXPECT_EQ(exit.data, (IpInfo{"198.51.100.20", "SE"}));
    {
        TrustTestCa trust;
        EXPECT_EQ(runTask(request.getFileResponseForUrl(subscriptions.url("/sub", "localhost"))).body, "proxies: []");
    }
    ASSERT_TRUE(waitUntil([&] { return relayedPorts(core).size() >= 2; }));
    EXPECT_TRUE(relayedPorts(core).contains(lookup.serverPort()));
    EXPECT_TRUE(relayedPorts(core).contains(subscriptions.serverPort()));

    // Stopped: the same request goes direct and the core sees nothing new.
    state.isStart.set(false);
    const qsizetype seen = relayedPorts(core).size();
    EXPECT_EQ(runTask(request.checkIp(CancelToken())).data, (IpInfo{"198.51.100.20", "SE"}));
    spinFor(100ms);
    EXPECT_EQ(relayedPorts(core).size(), seen);
    EXPECT_EQ(lookup.count("/json"), 2);
}
