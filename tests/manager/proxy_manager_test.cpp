/*
 * Checks how ProxyManager turns changes of a ProxyState cell into start and stop calls on a
 * ProxyChannel. Most tests put a recording platform behind the channel, which can hold, refuse or
 * raise its answers; the last uses the settings store and reads back the written values.
 * Constructing the manager already triggers a call for the initial state, so tests wait for idle()
 * before changing anything. After that, idle() marks the point where the queued updates are done.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include "errors/errors.h"
#include "manager/proxy_manager.h"
#include "network_test_support.h"
#include "platform/system_proxy.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The channel's native side, played by the test: it records each call and
// answers when the test lets it.
struct RecordingPlatform : ProxyPlatform {
    // Kept apart from the platform because the channel takes ownership of that object; through the
    // shared pointer the test can still steer the answers and read the calls.
    struct Shared {
        QStringList calls;
        int inFlight = 0;
        // The highest inFlight ever reached. A value of 1 at the end proves that no two calls
        // overlapped.
        int mostInFlight = 0;
        bool holdAnswers = false;
        // True is success, false a refusal and empty no answer at all; the manager logs only the
        // refusal.
        std::optional<bool> answer = true;
        bool raise = false;
        // Set when a held call starts to wait, and emptied by release().
        std::shared_ptr<QPromise<void>> gate;
    };

    explicit RecordingPlatform(std::shared_ptr<Shared> shared) : s(std::move(shared)) {}

    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain) override {
        // A QCoro::Task starts running at once, so the call is recorded before the first
        // suspension. Port 27890 with localhost and *.lan is recorded as "StartProxy 27890
        // [localhost,*.lan]".
        auto answering = call(QStringLiteral("StartProxy %1 [%2]").arg(port).arg(bypassDomain.join(',')));
        const std::optional<bool> result = co_await std::move(answering);
        co_return result;
    }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        auto answering = call(QStringLiteral("StopProxy"));
        const std::optional<bool> result = co_await std::move(answering);
        co_return result;
    }

    QCoro::Task<std::optional<bool>> call(QString name) {
        s->calls << name;
        s->mostInFlight = std::max(s->mostInFlight, ++s->inFlight);
        // Read once as the call arrives. Clearing the flag later does not free a call already
        // waiting; only finishing its gate does.
        if (s->holdAnswers) {
            s->gate = std::make_shared<QPromise<void>>();
            s->gate->start();
            const QFuture<void> released = s->gate->future();
            co_await released;
        }
        // Counted down before the throw, so a raising call does not leave inFlight too high for
        // the calls after it.
        --s->inFlight;
        if (s->raise) throw AppError(QStringLiteral("channel missing"));
        co_return s->answer;
    }

    std::shared_ptr<Shared> s;
};

ProxyState running(bool systemProxy, std::vector<QString> bypass = {"localhost"}, int port = 27890) {
    return ProxyState{true, systemProxy, std::move(bypass), port};
}

class ProxyManagerTest : public testing::Test {
protected:
    void release() {
        // The gate is taken out before it is finished. If finishing lets the next held call set a
        // new gate, that one is not wiped; with no gate this does nothing.
        if (auto gate = std::exchange(platform->gate, nullptr)) gate->finish();
    }

    // Declared before the channel, whose initialiser hands this pointer to the platform; members
    // are initialised in declaration order.
    std::shared_ptr<RecordingPlatform::Shared> platform = std::make_shared<RecordingPlatform::Shared>();
    ProxyChannel proxy{std::make_unique<RecordingPlatform>(platform)};
    Cell<ProxyState> state;
};

}  // namespace

TEST_F(ProxyManagerTest, AtStartAStoppedProxyIsClearedOnce) {
    ProxyManager manager(state, proxy);
    EXPECT_TRUE(waitUntil([&] { return manager.idle(); }));
    EXPECT_EQ(platform->calls, QStringList{"StopProxy"});
}

TEST_F(ProxyManagerTest, ChangesApplyOneAtATimeInTheOrderTheyCame) {
    ProxyManager manager(state, proxy);
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    // Switched on only after the initial StopProxy has finished, so the three held calls below
    // belong to the three changes.
    platform->holdAnswers = true;
    state.set(running(true));
    state.set(running(false));  // switched off again at once
    state.set(running(true, {"localhost", "*.lan"}));
    // Each round lets exactly one call go. While it is held, inFlight stays 1 although later
    // changes are already queued.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntil([&] { return platform->gate != nullptr; }));
        EXPECT_EQ(platform->inFlight, 1);
        release();
    }
    platform->holdAnswers = false;
    EXPECT_TRUE(waitUntil([&] { return manager.idle(); }));
    // The middle state is not skipped even though it was replaced before its turn: the initial
    // stop is followed by start, stop and start with the longer bypass list.
    EXPECT_EQ(platform->calls,
              (QStringList{"StopProxy", "StartProxy 27890 [localhost]", "StopProxy", "StartProxy 27890 [localhost,*.lan]"}));
    EXPECT_EQ(platform->mostInFlight, 1);
}

TEST_F(ProxyManagerTest, AFailedUpdateIsLoggedAndTheNextOneStillRuns) {
    ProxyManager manager(state, proxy);
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    LogCapture logs;
    platform->answer = false;
    state.set(running(true));
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    EXPECT_EQ(logs.count("update system proxy failed", LogLevel::warning), 1);

    platform->raise = true;
    state.set(running(true, {}, 7890));
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    // The raised error's text follows the same prefix, so this message also counts in the total of
    // two at the end.
    EXPECT_EQ(logs.count("update system proxy failed: channel missing", LogLevel::warning), 1);

    // Raising takes precedence over the answer, so it has to be off before the empty answer can be
    // tried.
    platform->raise = false;
    platform->answer = std::nullopt;  // no answer is not a failure
    state.set(ProxyState{});
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    EXPECT_EQ(platform->calls.last(), "StopProxy");
    EXPECT_EQ(logs.count("update system proxy failed"), 2);
}

TEST(ProxyManagerOnTheChannel, TheSystemProxyFollowsTheStateInTheUsersSettings) {
    InternetSettingsStore store(test::tempRoot() + "/config/internet_settings_manager.json");
    store.write({{"ProxyEnable", quint32(1)}, {"ProxyServer", QString("127.0.0.1:27890")}});  // left by an earlier run
    ProxyChannel proxy(std::make_unique<InternetSettingsProxy>(store));
    Cell<ProxyState> state;
    ProxyManager manager(state, proxy);
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    // The stopped initial state alone clears the leftover entry; no state has been set yet.
    EXPECT_EQ(store.value("ProxyEnable"), InternetSettingsStore::Value(quint32(0)));

    state.set(running(true, {"localhost", "127.*"}, 7890));
    ASSERT_TRUE(waitUntil([&] { return manager.idle(); }));
    EXPECT_EQ(store.value("ProxyEnable"), InternetSettingsStore::Value(quint32(1)));
    EXPECT_EQ(store.value("ProxyServer"), InternetSettingsStore::Value(QString("127.0.0.1:7890")));
    // The bypass entries are joined with semicolons in the store, unlike the commas of the
    // recording platform.
    EXPECT_EQ(store.value("ProxyOverride"), InternetSettingsStore::Value(QString("localhost;127.*")));
}
