#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include "common/debounce.h"
#include "loopback_servers.h"
#include "network/network_detection.h"
#include "network/request.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Lookups answered by the test, one pending promise per check.
struct ScriptedLookups {
    struct Call {
        CancelToken token;
        std::shared_ptr<QPromise<Result<IpInfo>>> answer;
        qint64 atMs = 0;
    };

    NetworkDetection::Lookup lookup() {
        return [this](CancelToken token) -> QCoro::Task<Result<IpInfo>> {
            auto promise = std::make_shared<QPromise<Result<IpInfo>>>();
            promise->start();
            calls.push_back({token, promise, clock.elapsed()});
            const QFuture<Result<IpInfo>> future = promise->future();
            const Result<IpInfo> result = co_await future;
            co_return result;
        };
    }
    void answer(std::size_t call, Result<IpInfo> result) {
        calls.at(call).answer->addResult(std::move(result));
        calls.at(call).answer->finish();
    }

    QElapsedTimer clock;
    std::vector<Call> calls;
};

const IpInfo kHome{"192.0.2.10", "DE"};
const IpInfo kExit{"203.0.113.5", "JP"};

Result<IpInfo> found(const IpInfo& info) { return Result<IpInfo>::success(info); }
Result<IpInfo> nothing() { return Result<IpInfo>{std::nullopt, ResultType::success, QString()}; }

class NetworkDetectionTest : public testing::Test {
protected:
    void SetUp() override {
        timings().checkIpDebounce = 60ms;
        timings().checkIpTimeoutDisplay = 300ms;
        lookups.clock.start();
        init.set(true);
    }

    NetworkDetectionState current() const { return state.get(); }

    TimingsGuard guard;
    Cell<NetworkDetectionState> state;
    Cell<bool> init{false};
    Cell<bool> isStart{false};
    ScriptedLookups lookups;
    std::unique_ptr<NetworkDetection> detection =
        std::make_unique<NetworkDetection>(state, init, isStart, lookups.lookup());
};

const NetworkDetectionState kChecking{true, std::nullopt};
const NetworkDetectionState kTimedOut{false, std::nullopt};

}  // namespace

TEST_F(NetworkDetectionTest, ABurstOfRequestsGivesOneCheckAfterTheLast) {
    QElapsedTimer sinceLast;
    for (int i = 0; i < 5; ++i) {
        detection->startCheck();
        sinceLast.start();
        spinFor(20ms);
    }
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 1; }));
    EXPECT_GE(sinceLast.elapsed(), 50);
    spinFor(150ms);
    EXPECT_EQ(lookups.calls.size(), 1u);
    lookups.answer(0, found(kHome));
    EXPECT_TRUE(waitUntil([&] { return current() == NetworkDetectionState{false, kHome}; }));
}

TEST_F(NetworkDetectionTest, NothingBeforeStartUpEnds) {
    init.set(false);
    detection->startCheck();
    spinFor(150ms);
    EXPECT_TRUE(lookups.calls.empty());
    EXPECT_EQ(current(), kChecking);
}

TEST_F(NetworkDetectionTest, AStoppedProxyKeepsItsKnownAddressUntilItStarts) {
    // The very first check runs whatever the proxy state.
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 1; }));
    lookups.answer(0, found(kHome));
    ASSERT_TRUE(waitUntil([&] { return current().ipInfo == kHome; }));

    detection->startCheck();
    spinFor(150ms);
    EXPECT_EQ(lookups.calls.size(), 1u);
    EXPECT_EQ(current(), (NetworkDetectionState{false, kHome}));

    isStart.set(true);
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 2; }));
    EXPECT_EQ(current(), kChecking);  // the old address is cleared first
    lookups.answer(1, found(kExit));
    EXPECT_TRUE(waitUntil([&] { return current() == NetworkDetectionState{false, kExit}; }));

    // Stopped again: the first check after the stop still runs (the last began while started).
    isStart.set(false);
    detection->startCheck();
    EXPECT_TRUE(waitUntil([&] { return lookups.calls.size() == 3; }));
}

TEST_F(NetworkDetectionTest, AnOvertakenLookupChangesNothing) {
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 1; }));
    isStart.set(true);
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 2; }));
    EXPECT_TRUE(lookups.calls[0].token.isCancelled());
    EXPECT_FALSE(lookups.calls[1].token.isCancelled());

    lookups.answer(0, found(kHome));  // arrives late anyway
    spinFor(30ms);
    EXPECT_EQ(current(), kChecking);
    lookups.answer(1, found(kExit));
    EXPECT_TRUE(waitUntil([&] { return current() == NetworkDetectionState{false, kExit}; }));
}

TEST_F(NetworkDetectionTest, NoAddressShowsTimedOutLaterUnlessANewCheckBegan) {
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 1; }));
    lookups.answer(0, nothing());
    spinFor(80ms);
    EXPECT_EQ(current(), kChecking);
    EXPECT_TRUE(waitUntil([&] { return current() == kTimedOut; }, 1s));

    // A new check inside the window: the old time-out never fires.
    isStart.set(true);
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 2; }));
    lookups.answer(1, nothing());
    spinFor(50ms);
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 3; }));
    spinFor(400ms);
    EXPECT_EQ(current(), kChecking);
    lookups.answer(2, found(kExit));
    EXPECT_TRUE(waitUntil([&] { return current().ipInfo == kExit; }));
}

TEST_F(NetworkDetectionTest, GoingAwayCancelsTheLookupInFlight) {
    detection->startCheck();
    ASSERT_TRUE(waitUntil([&] { return lookups.calls.size() == 1; }));
    detection.reset();
    EXPECT_TRUE(lookups.calls[0].token.isCancelled());
    lookups.answer(0, found(kHome));
    spinFor(30ms);
    EXPECT_EQ(current(), kChecking);
}

TEST(NetworkDetectionWithLookups, AFailingCheckEndsTimedOut) {
    TimingsGuard guard;
    timings().checkIpDebounce = 10ms;
    timings().checkIpTimeoutDisplay = 50ms;
    ScriptedHttpServer server;  // every lookup path answers 404
    ProxyChoiceState choice;
    VantrelHttpOverrides overrides(choice.isStart, choice.suspend, choice.patch);
    RequestSettings settings;
    for (int row = 0; row < 7; ++row) settings.ipLookupBases[row] = QUrl(server.base());
    Request request(overrides, choice.patch, settings);
    Cell<NetworkDetectionState> state;
    Cell<bool> init{true};
    NetworkDetection detection(state, init, choice.isStart, [&request](CancelToken token) { return request.checkIp(token); });
    detection.startCheck();
    EXPECT_TRUE(waitUntil([&] { return state.get() == kTimedOut; }));
    EXPECT_EQ(server.requests().size(), 7);
}
