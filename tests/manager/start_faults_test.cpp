// Starts whose core goes or never comes back, with the stand-in core over the
// real pipe and the system-proxy manager in front of a recording channel: the
// system proxy is only ever pointed at a port the core has opened.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "actions_test_support.h"
#include "manager/core_manager.h"
#include "manager/proxy_manager.h"
#include "platform/system_proxy.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// What the system-proxy manager asked of the channel, in order.
struct ProxyCalls : ProxyPlatform {
    QStringList* calls;
    explicit ProxyCalls(QStringList* c) : calls(c) {}
    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList) override {
        *calls << QStringLiteral("start %1").arg(port);
        co_return true;
    }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        *calls << QStringLiteral("stop");
        co_return true;
    }
};

// A rig with the system-proxy setting on, a profile, and the system proxy
// and run time watched.
struct StartRig {
    explicit StartRig(std::initializer_list<std::pair<const char*, QByteArray>> coreEnv = {})
        : rig(coreEnv),
          channel(std::make_unique<ProxyCalls>(&calls)),
          proxyManager(rig.container.derived.proxyStateProvider, channel),
          runTimes(rig.container.app.runTimeProvider.listen(
              [this](const auto&, const std::optional<qint64>& next) { runTime << next; })) {
        rig.setNetwork([](NetworkProps& n) { n.systemProxy = true; });
    }
    bool pointedAtPort() const { return calls.contains(QStringLiteral("start %1").arg(port())); }
    int port() const { return rig.container.settings.patchClashConfigProvider().mixedPort; }
    void expectNothingRuns() {
        EXPECT_FALSE(rig.setup().isStart());
        EXPECT_FALSE(rig.setup().statusTimerActive() || rig.setup().keepaliveTimerActive());
        EXPECT_FALSE(rig.container.app.runTimeProvider().has_value());
        EXPECT_FALSE(rig.container.derived.proxyStateProvider().isStart);
    }

    ActionsRig rig;
    QStringList calls;
    ProxyChannel channel;
    ProxyManager proxyManager;
    QList<std::optional<qint64>> runTime;
    Subscription runTimes;
};

}  // namespace

// The proxy shows as started at once, but the system proxy waits until the
// core has opened its port: on the first start and on a later one.
TEST(StartFaults, TheSystemProxyWaitsForTheCoreToOpenItsPort) {
    for (const bool isInit : {true, false}) {
        SCOPED_TRACE(isInit ? "first start" : "later start");
        StartRig s({{"VANTREL_CORE_DELAY_REPLY", "startListener:300"}});
        s.rig.addProfile(1);
        s.rig.connect();
        if (!isInit) s.rig.markInitialised();
        auto starting = s.rig.setup().updateStatus(true, isInit);
        ASSERT_TRUE(waitUntil([&] { return s.rig.journal.count("startListener") == 1; }));
        EXPECT_TRUE(s.rig.container.app.runTimeProvider().has_value());
        spinFor(150ms);
        EXPECT_FALSE(s.pointedAtPort());
        runTask(std::move(starting));
        EXPECT_TRUE(waitUntil([&] { return s.pointedAtPort(); }));
        EXPECT_TRUE(s.rig.setup().isStart());
    }
}

// The core dies while it opens its ports for a first start: the start ends
// with it, and the system proxy never pointed at the port.
TEST(StartFaults, ACoreThatDiesWhileOpeningItsPortsTakesTheStartWithIt) {
    StartRig s({{"VANTREL_CORE_DELAY_REPLY", "startListener:500"}});
    CoreManager coreManager(*s.rig.actions, s.rig.service.events);
    s.rig.addProfile(1);
    s.rig.connect();
    timings().coreConnectTimeout = 300ms;  // what the start still asks afterwards gives up soon
    auto starting = s.rig.setup().updateStatus(true, true);
    ASSERT_TRUE(waitUntil([&] { return s.rig.journal.count("startListener") == 1; }));
    runTask(s.rig.core.crash());
    runTask(std::move(starting));
    ASSERT_TRUE(waitUntil([&] { return s.rig.container.app.coreStatusProvider() == CoreStatus::disconnected; }));
    s.expectNothingRuns();
    spinFor(100ms);
    EXPECT_FALSE(s.pointedAtPort()) << s.calls.join(", ").toStdString();
    EXPECT_EQ(s.runTime, (QList<std::optional<qint64>>{0, std::nullopt}));
}

// The core went before the step that opens its ports, and nobody has heard of
// it yet: the step does not run, and nothing is left counting as started.
TEST(StartFaults, TheStepThatOpensThePortsNeedsTheCoreToBeThere) {
    StartRig s;
    s.rig.connect();  // no profile: nothing asks the core before the step
    runTask(s.rig.core.crash());
    ASSERT_TRUE(waitUntil([&] { return !s.rig.core.isCompleted(); }));
    timings().coreConnectTimeout = 200ms;
    runTask(s.rig.setup().updateStatus(true, true));
    s.expectNothingRuns();
    EXPECT_TRUE(s.rig.logs.contains("start skipped: the core is not connected", LogLevel::warning));
    EXPECT_FALSE(s.pointedAtPort());
    EXPECT_EQ(s.rig.journal.count("startListener"), 0);
}

// A later start finds the core gone, and the restart's core never connects:
// nothing shows as started, the system proxy stays off, and nothing waits
// for the core's connection time-out.
TEST(StartFaults, ARestartWhoseCoreNeverComesBackStartsNothing) {
    StartRig s;
    CoreManager coreManager(*s.rig.actions, s.rig.service.events);
    s.rig.addProfile(1);
    s.rig.connect();
    s.rig.markInitialised();
    runTask(s.rig.core.crash());
    ASSERT_TRUE(waitUntil([&] { return s.rig.container.app.coreStatusProvider() == CoreStatus::disconnected; }));

    EnvScope gone{{"VANTREL_CORE_EXIT_BEFORE_CONNECT", "3"}};
    QElapsedTimer clock;
    clock.start();
    runTask(s.rig.setup().updateStatus(true));
    EXPECT_LT(clock.elapsed(), timings().coreConnectTimeout.count());
    EXPECT_EQ(s.rig.container.app.coreStatusProvider(), CoreStatus::disconnected);
    s.expectNothingRuns();
    EXPECT_TRUE(s.runTime.isEmpty());
    EXPECT_FALSE(s.pointedAtPort());
    EXPECT_TRUE(s.rig.logs.contains("start skipped: the core is not connected", LogLevel::warning));
}

// A core still on its way is not a core that is gone: a first start asked
// while it connects waits for it and runs.
TEST(StartFaults, AFirstStartWhileTheCoreConnectsWaitsForIt) {
    StartRig s({{"VANTREL_CORE_CONNECT_DELAY_MS", "300"}});
    s.rig.addProfile(1);
    auto connecting = s.rig.coreAction().connectCore();
    ASSERT_EQ(s.rig.container.app.coreStatusProvider(), CoreStatus::connecting);
    runTask(s.rig.setup().updateStatus(true, true));
    runTask(std::move(connecting));
    EXPECT_TRUE(s.rig.setup().isStart());
    EXPECT_TRUE(waitUntil([&] { return s.pointedAtPort(); }));
}
