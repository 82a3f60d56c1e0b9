/*
 * Runs DetectionViewModel against a scripted prober, held commands and a fake proxy, so a test
 * decides when each answer arrives. Environment installs these in the global
 * detectionEnvironment() and resets it when destroyed, so it is declared before the page and
 * outlives it. The page's coroutines stop at a Gate; the test opens gates, turns the event loop
 * with waitUntil and then reads the page. Counters in the prober record what started, in which
 * order and how much overlapped. The last two tests only compare return values of functions in the
 * detection namespace.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>

#include "marlowen/detection/marlowen_diagnosis.h"
#include "platform/system_proxy.h"
#include "platform_test_support.h"
#include "support/test_support.h"
#include "views/detection/detection_models.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Work the test lets finish when it chooses.
class Gate {
public:
    // Marks the work as running, so whoever awaits the future is suspended until open().
    Gate() { m_promise->start(); }
    QFuture<void> future() const { return m_promise->future(); }
    void open() {
        // A gate can be opened twice: the full run opens check 2 alone and later all checks. Once
        // open it stays open, so work that reaches it later passes straight through.
        if (!m_promise->future().isFinished()) m_promise->finish();
    }

private:
    // QPromise can only be moved; the shared pointer makes Gate copyable, and copies open
    // together.
    std::shared_ptr<QPromise<void>> m_promise = std::make_shared<QPromise<void>>();
};

// A prober whose every answer waits for its own gate.
class ScriptedProber : public DetectionProber {
public:
    ScriptedProber() : checkGates(9), checkResults(9) {
        // These names differ from the ones the page shows while loading, so a test can tell a
        // filled row from a placeholder.
        for (int i = 0; i < 9; ++i) checkResults[size_t(i)] = UnlockResult{QStringLiteral("check %1").arg(i), UnlockStatus::yes, "US", ""};
    }
    QCoro::Task<std::optional<int>> ping(QUrl url) override {
        // Counted before the first wait, so a ping shows up as soon as it is called.
        ++pingsInFlight;
        maxPingsInFlight = std::max(maxPingsInFlight, pingsInFlight);
        pinged << url.host();
        // The gate is made on first use, so a test may open it before the ping arrives. Map nodes
        // do not move, so gates added by other pings leave this reference valid.
        Gate& gate = pingGates[url.host()];
        co_await gate.future();
        --pingsInFlight;
        // A host with no entry in pingMs answers nothing, which the page shows as a timeout; i2 is
        // such a host.
        co_return pingMs.value(url.host(), -1) < 0 ? std::nullopt : std::optional<int>(pingMs.value(url.host()));
    }
    QCoro::Task<std::optional<ExitIpInfo>> exitIp() override {
        co_await exitGate.future();
        co_return ExitIpInfo{"203.0.113.7", "JP", "Japan", "Tokyo", ""};
    }
    QCoro::Task<std::vector<SplitRouteResult>> splitTest() override {
        // Set before the wait, so a test can see that this phase has begun while it is still held.
        splitStarted = true;
        co_await splitGate.future();
        co_return std::vector<SplitRouteResult>{{"Cloudflare", false, "US", true}, {"ChatGPT", false, "US", true},
                                                {"Claude", false, "", false}, {"Bilibili", true, "XX", false}};
    }
    std::vector<Check> all() override {
        std::vector<Check> checks;
        // The lambda is no coroutine itself: it hands i to check(), whose own frame keeps the
        // copy, so the lambda may be gone before the check ends.
        for (size_t i = 0; i < 9; ++i)
            checks.push_back([this, i]() -> QCoro::Task<UnlockResult> { return check(i); });
        return checks;
    }
    QCoro::Task<UnlockResult> check(size_t i) {
        ++checksInFlight;
        // The highest value reached shows the number of workers, even after all checks have ended.
        maxChecksInFlight = std::max(maxChecksInFlight, checksInFlight);
        started.push_back(int(i));
        co_await checkGates[i].future();
        --checksInFlight;
        co_return checkResults[i];
    }
    std::vector<std::pair<QString, QUrl>> domesticTargets() const override {
        // The hosts double as keys of pingGates and pingMs. No request is made for them.
        return {{"d1", QUrl("http://d1/")}, {"d2", QUrl("http://d2/")}, {"d3", QUrl("http://d3/")}};
    }
    std::vector<std::pair<QString, QUrl>> internationalTargets() const override {
        return {{"i1", QUrl("http://i1/")}, {"i2", QUrl("http://i2/")}};
    }
    void openAllChecks() {
        for (Gate& gate : checkGates) gate.open();
    }
    void openAllPings() {
        for (const char* host : {"d1", "d2", "d3", "i1", "i2"}) pingGates[QString::fromLatin1(host)].open();
    }

    std::vector<Gate> checkGates;
    std::vector<UnlockResult> checkResults;
    std::map<QString, Gate> pingGates;
    // The times sit on the edges of the colour bands: 299 and 300, 799 and 800.
    QMap<QString, int> pingMs{{"d1", 299}, {"d2", 300}, {"d3", 800}, {"i1", 799}};
    Gate exitGate, splitGate;
    int checksInFlight = 0, maxChecksInFlight = 0, pingsInFlight = 0, maxPingsInFlight = 0;
    std::vector<int> started;
    QStringList pinged;
    bool splitStarted = false;
};

// The page's world for one test: the scripted prober, a held diagnosis and the state read.
class Environment {
public:
    // The hooks capture this, so they work only as long as this object lives; the destructor takes
    // them out again.
    Environment() {
        DetectionEnvironment& e = detectionEnvironment();
        e.makeProber = [this](int port) {
            ++probersMade;
            madeForPort = port;
            // Each call returns the same prober, so the test reads the counters of the one the
            // page uses.
            return prober;
        };
        e.diagnose = [this](bool started, int port, bool tun) -> QCoro::Task<LocalDiagnosis> {
            ++diagnoses;
            // The real diagnoser runs here, over fake command output. It lives in the coroutine
            // frame until its answer is there.
            LocalDiagnoser diagnoser(commands);
            co_return co_await diagnoser.diagnoseLocal(started, port, tun);
        };
        e.read = [this] { return readings; };
    }
    ~Environment() {
        resetDetectionEnvironment();
        // A test's proxy points to a channel on that test's stack, so it must not reach the next
        // test.
        detectionEnvironment().proxy = nullptr;
    }

    std::shared_ptr<ScriptedProber> prober = std::make_shared<ScriptedProber>();
    FakeCommands commands;
    DetectionEnvironment::Readings readings{false, 7890, false, 7890, {"localhost"}};
    int probersMade = 0, madeForPort = -1, diagnoses = 0;
};

class CountingProxy : public ProxyPlatform {
public:
    // The list belongs to the test and must outlive the channel that owns this object.
    explicit CountingProxy(QStringList* calls) : m_calls(calls) {}
    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypass) override {
        *m_calls << QStringLiteral("start %1 %2").arg(port).arg(bypass.join(','));
        co_return true;
    }
    QCoro::Task<std::optional<bool>> stopProxy() override {
        *m_calls << QStringLiteral("stop");
        // The wait keeps the first reset going while the second press arrives, and lets the
        // failure come out of the awaited task.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        throw std::runtime_error("the channel failed");  // ignored: the diagnosis tells
    }

private:
    QStringList* m_calls;
};

}  // namespace

TEST(DetectionView, FullRunKeepsItsWorkerCountsAndFixedOrder) {
    Environment env;
    DetectionViewModel page;
    QAbstractItemModelTester tester(page.unlocks(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The coroutines run up to their first gate inside this call, so the checks below need no
    // event loop.
    page.runAll();
    ScriptedProber& p = *env.prober;
    EXPECT_TRUE(page.running());
    EXPECT_TRUE(page.exitLoading());
    EXPECT_EQ(env.madeForPort, 7890);
    ASSERT_EQ(page.unlocks()->rowCount(), 9);
    // All nine rows exist with their fixed names before any answer is in.
    EXPECT_EQ(page.unlocks()->rows()[7], (UnlockResult{"Bilibili (Mainland)", UnlockStatus::loading, "", ""}));
    EXPECT_EQ(p.checksInFlight, 3) << "three checks at a time";

    page.runAll();  // ignored while a run goes
    EXPECT_EQ(env.probersMade, 1);

    // Finishing out of order still fills each row in its place.
    QSignalSpy changed(page.unlocks(), &QAbstractItemModel::dataChanged);
    p.checkGates[2].open();
    ASSERT_TRUE(waitUntil([&] { return page.unlocks()->rows()[2].status == UnlockStatus::yes; }));
    EXPECT_EQ(page.unlocks()->rows()[2].name, "check 2");
    EXPECT_EQ(page.unlocks()->rows()[0].status, UnlockStatus::loading);
    EXPECT_EQ(changed.size(), 1) << "one row changed, no reset";
    // The checks not yet started find their gates open and run through one after another.
    p.openAllChecks();
    ASSERT_TRUE(waitUntil([&] { return p.splitStarted; }));
    EXPECT_EQ(p.maxChecksInFlight, 3);
    EXPECT_TRUE(p.pinged.isEmpty()) << "latency waits for the split test";

    // The exit address does not wait for the phases: it arrives while the split test is still
    // held.
    p.exitGate.open();
    ASSERT_TRUE(waitUntil([&] { return !page.exitLoading(); }));
    EXPECT_EQ(page.exitCountry(), QStringLiteral("🇯🇵 Japan"));
    EXPECT_EQ(page.exitIsp(), "-");

    p.splitGate.open();
    ASSERT_TRUE(waitUntil([&] { return p.pingsInFlight == 2; }));
    EXPECT_EQ(page.splitResults().size(), 4u);
    // XX is no country, but two letters are enough for a pair of flag symbols.
    EXPECT_EQ(page.split()[3].toMap()["flag"].toString(), QStringLiteral("🇽🇽"));
    EXPECT_EQ(p.pinged, (QStringList{"d1", "d2"})) << "two pings at a time, domestic first";
    p.openAllPings();
    ASSERT_TRUE(waitUntil([&] { return !page.running(); }));
    EXPECT_EQ(p.maxPingsInFlight, 2);
    EXPECT_EQ(p.pinged, (QStringList{"d1", "d2", "d3", "i1", "i2"}));
    ASSERT_EQ(page.domestic().size(), 3);
    const QVariantMap d1 = page.domestic()[0].toMap(), d2 = page.domestic()[1].toMap(), d3 = page.domestic()[2].toMap();
    EXPECT_EQ(d1["text"], "299 ms");
    EXPECT_EQ(d1["color"], "#16A34A");
    EXPECT_EQ(d2["color"], "#F59E0B");
    EXPECT_EQ(d3["color"], "#EF4444");
    EXPECT_EQ(page.international()[1].toMap()["text"], "Timeout");
    EXPECT_EQ(page.international()[1].toMap()["color"], "#EF4444");

    // Not started: the diagnosis says so, with no rows, and ran no command.
    EXPECT_TRUE(page.hasDiagnosis());
    EXPECT_EQ(page.diagLevel(), "info");
    EXPECT_TRUE(page.diagItems().isEmpty());
    EXPECT_TRUE(env.commands.calls.isEmpty());
}

TEST(DetectionView, APageRemovedMidRunStopsItsWorkers) {
    Environment env;
    auto page = std::make_unique<DetectionViewModel>();
    page->runAll();
    ScriptedProber& p = *env.prober;
    EXPECT_EQ(p.started, (std::vector<int>{0, 1, 2}));
    // The workers are now suspended at gates with no page behind them; env still holds the prober.
    page.reset();
    p.openAllChecks();
    p.exitGate.open();
    p.splitGate.open();
    // There is no change to wait for, so the loop turns for a fixed time in which a stray worker
    // would start its next check.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(p.started, (std::vector<int>{0, 1, 2})) << "each worker stops after its current check";
    EXPECT_TRUE(p.pinged.isEmpty()) << "the latency phase never starts";
}

TEST(DetectionView, DiagnosisAndResetRunOneAtATime) {
    Environment env;
    QStringList proxyCalls;
    ProxyChannel channel(std::make_unique<CountingProxy>(&proxyCalls));
    detectionEnvironment().proxy = &channel;
    env.readings.isStart = true;
    env.readings.port = 7890;
    env.commands.set("tasklist", {0, recorded("tasklist_plain.txt")});
    env.commands.set("route print -4", {0, recorded("route_print_tun.txt")});
    env.commands.set(regQueryLine("ProxyEnable"), {0, recorded("reg_query_proxy_enable_on.txt")});
    env.commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_other_app.txt")});
    // Held commands keep the first diagnosis going, so the second runDiag() meets a running one.
    env.commands.hold();

    DetectionViewModel page;
    page.runDiag();
    page.runDiag();  // a second "Check again" while one goes adds nothing
    EXPECT_TRUE(page.diagRunning());
    EXPECT_EQ(env.diagnoses, 1);
    env.commands.release();
    ASSERT_TRUE(waitUntil([&] { return !page.diagRunning(); }));
    EXPECT_TRUE(page.systemProxyTaken());
    EXPECT_EQ(page.diagLevel(), "warn");
    // The recorded server is not the app's own port 7890, so the proxy counts as taken.
    EXPECT_EQ(page.diagItems()[1].toMap()["value"], "Taken by another app · proxy.corp.example:8080");

    // The user puts the app's own proxy back: pressed twice quickly, reset once, then a new diagnosis.
    env.commands.set(regQueryLine("ProxyServer"), {0, recorded("reg_query_proxy_server_7890.txt")});
    page.resetOwnSystemProxy();
    page.resetOwnSystemProxy();
    EXPECT_TRUE(page.resetRunning());
    // The count is part of the condition because both flags may be down between the end of the
    // reset and the start of the new diagnosis.
    ASSERT_TRUE(waitUntil([&] { return !page.resetRunning() && !page.diagRunning() && env.diagnoses == 2; }));
    EXPECT_EQ(proxyCalls, (QStringList{"stop"})) << "a failed stop ends the reset quietly";
    // The stop threw, so this comes from the second diagnosis, which reads the registry answer set
    // above.
    EXPECT_FALSE(page.systemProxyTaken());
    EXPECT_EQ(page.diagLevel(), "ok");
}

TEST(DetectionView, DetailMarkupEscapesOutsideText) {
    EXPECT_EQ(detection::detailMarkup("access is **unaffected** because"), "access is <b>unaffected</b> because");
    // Escaping comes before the bold marks are replaced: the tags in the input turn into text, and
    // only the added b tags stay markup.
    EXPECT_EQ(detection::detailMarkup("<img src=x> & **<i>x</i>**"), "&lt;img src=x&gt; &amp; <b>&lt;i&gt;x&lt;/i&gt;</b>");
}

TEST(DetectionView, ColoursAndBreakpoints) {
    struct Latency {
        std::optional<int> ms;
        const char* color;
    };
    // A band starts at its round number: 300 is already amber and 800 already red. No answer is
    // coloured like a slow one.
    for (const Latency& c : std::vector<Latency>{{0, "#16A34A"}, {299, "#16A34A"}, {300, "#F59E0B"}, {799, "#F59E0B"},
                                                  {800, "#EF4444"}, {std::nullopt, "#EF4444"}})
        EXPECT_EQ(detection::latencyColor(c.ms), c.color) << c.ms.value_or(-1);
    struct Width {
        qreal width;
        int columns;
        qreal ratio;
        bool sideBySide;
    };
    // A width on the edge belongs to the narrower layout: 600 gives 2 columns, 601 gives 3.
    // Columns and cell ratio change together at 600 and 900; the side-by-side latency lists have
    // their own edge at 640.
    for (const Width& c : std::vector<Width>{{600, 2, 1.7, false}, {601, 3, 1.9, false}, {640, 3, 1.9, false}, {641, 3, 1.9, true},
                                              {900, 3, 1.9, true}, {901, 4, 2.1, true}}) {
        EXPECT_EQ(detection::unlockColumns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(detection::unlockCellRatio(c.width), c.ratio) << c.width;
        EXPECT_EQ(detection::latencySideBySide(c.width), c.sideBySide) << c.width;
    }
}
