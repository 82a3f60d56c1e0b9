/*
 * Runs SilentUpdateCheck against a scripted HTTP server and a clock the test moves by hand. The
 * server's manifest decides the outcome, the number of hits shows whether a check was really made,
 * and the version cell holds the tag of a newer release. Covered are the hourly limit, the retry
 * after a failure, and the delay together with an owner that goes away during it.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "loopback_servers.h"
#include "manager/silent_update_check.h"
#include "network/request.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Version 1.2.3 is the yardstick: a manifest with 1.2.3 yields no tag, one with 1.3.0 yields
// "v1.3.0".
RequestSettings settingsFor(const ScriptedHttpServer& server) {
    RequestSettings settings;
    settings.packageVersion = QStringLiteral("1.2.3");
    settings.updateServer = QUrl(server.base());
    return settings;
}

// The update server, the HTTP service and a clock the test moves.
struct UpdateWorld {
    UpdateWorld() { answer(R"({"platforms":{"windows":{"latest_version":"1.2.3"}}})"); }
    void answer(const QByteArray& manifest, int status = 200) { server.on("/downloads/version.json", {status, manifest}); }
    int checks() const { return server.count("/downloads/version.json"); }
    // The default of zero skips the start delay. Calling check.run() without an argument uses the
    // configured one instead.
    void run(std::optional<Millis> delay = Millis(0)) { runTask(check.run(delay)); }

    ScriptedHttpServer server;
    ProxyChoiceState choice;
    VantrelHttpOverrides overrides{choice.isStart, choice.suspend, choice.patch};
    Request request{overrides, choice.patch, settingsFor(server)};
    Cell<std::optional<QString>> version;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    // Both lambdas read through this, so moving now takes effect at the next run.
    SilentUpdateCheck check{[this] { return request.checkForUpdate(); }, version, [this] { return now; }};
};

}  // namespace

TEST(SilentUpdateCheck, AtMostOnceAnHourAfterASuccessfulCheck) {
    UpdateWorld w;
    w.run();
    w.now = w.now.addSecs(59 * 60);
    w.run();
    EXPECT_EQ(w.checks(), 1);
    // The first check was at 9:00 and the run at 9:59 was skipped. This makes it 10:00, exactly
    // 3600 seconds later, which is already enough.
    w.now = w.now.addSecs(60);
    w.run();
    EXPECT_EQ(w.checks(), 2);
    EXPECT_EQ(w.version.get(), std::nullopt);
}

TEST(SilentUpdateCheck, AFailedCheckIsRetriedAtTheNextTrigger) {
    UpdateWorld w;
    w.answer("", 500);
    w.run();
    // A failure leaves no last check time, so the hourly limit does not hold back the run one
    // second later.
    EXPECT_FALSE(w.check.lastCheck());
    w.answer(R"({"platforms":{"windows":{"latest_version":"1.3.0","changelog":"x","download_url":"y"}}})");
    w.now = w.now.addSecs(1);
    w.run();
    EXPECT_EQ(w.checks(), 2);
    EXPECT_EQ(w.version.get(), QStringLiteral("v1.3.0"));

    // An up-to-date answer later leaves the tag found before.
    w.answer(R"({"platforms":{"windows":{"latest_version":"1.2.3"}}})");
    // Two hours pass the limit; otherwise the run would be skipped and prove nothing about keeping
    // the tag.
    w.now = w.now.addSecs(2 * 3600);
    w.run();
    EXPECT_EQ(w.checks(), 3);
    EXPECT_EQ(w.version.get(), QStringLiteral("v1.3.0"));
}

TEST(SilentUpdateCheck, WaitsItsDelayAndStopsWhenItsOwnerWentAway) {
    TimingsGuard guard;
    timings().silentUpdateDelay = 100ms;
    auto w = std::make_unique<UpdateWorld>();
    QElapsedTimer clock;
    clock.start();
    runTask(w->check.run());
    // Ten milliseconds of slack, since a timer may fire slightly early.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_EQ(w->checks(), 1);

    // The manager goes away during the delay: no check afterwards.
    auto gone = std::make_unique<SilentUpdateCheck>([&w] { return w->request.checkForUpdate(); }, w->version);
    bool done = false;
    // The pointer and reference are parameters, not captures, because parameters live in the
    // coroutine's frame while captures live in the lambda object.
    auto waiting = [](SilentUpdateCheck* check, bool& finished) -> QCoro::Task<> {
        co_await check->run();
        finished = true;
    };
    // The task starts at once, so run() is already in its delay when the check is destroyed.
    auto task = waiting(gone.get(), done);
    gone.reset();
    // The abandoned run() must still return, or whoever awaits it would hang.
    EXPECT_TRUE(waitUntil([&] { return done; }, 1s));
    spinFor(50ms);
    EXPECT_EQ(w->checks(), 1);
}
