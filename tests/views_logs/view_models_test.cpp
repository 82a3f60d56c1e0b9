// The logs, requests and connections pages' view models over a real state
// store: throttled refreshes, follow mode, the export, and polling.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoroFuture>
#include <QPromise>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include "common/app_path.h"
#include "database/database.h"
#include "platform/picker.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"
#include "common/timings.h"
#include "views/logs/logs_view_model.h"
#include "views/logs/tracker_infos_view_model.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

class ViewTimingsScope {
public:
    ViewTimingsScope() : m_saved(timings()) {}
    ~ViewTimingsScope() { timings() = m_saved; }

private:
    Timings m_saved;
};

Log viewLogEntry(LogLevel level, const QString& payload) {
    Log log;
    log.logLevel = level;
    log.payload = payload;
    log.dateTime = QStringLiteral("2026-12-15 03:00:00");
    return log;
}

QStringList column(const QAbstractItemModel& model, const QByteArray& role) {
    const int key = model.roleNames().key(role);
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) out << model.data(model.index(row, 0), key).toString();
    return out;
}

TrackerInfo request(const QString& id, const QString& chain) {
    TrackerInfo t;
    t.id = id;
    t.chains = {chain};
    t.metadata.network = "tcp";
    t.metadata.host = "host-" + id;
    return t;
}

}  // namespace

// Ten entries within the window come out as one refresh holding all ten,
// published from the throttle's timer though no window draws a frame.
TEST(LogsViewModel, TenEntriesWithinTheWindowGiveOneRefresh) {
    ViewTimingsScope scope;
    timings().logsRefreshThrottle = 150ms;
    AppStateProviders app;
    app.logsProvider.set(std::make_shared<const FixedList<Log>>(1000));
    app.addLog(viewLogEntry(LogLevel::info, "before"));

    LogsViewModel model(&app);
    QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.count(), 1);
    QSignalSpy refreshed(&model, &LogsViewModel::refreshed);
    QSignalSpy reset(model.entries(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.entries(), &QAbstractItemModel::rowsInserted);

    for (int i = 1; i <= 10; ++i) app.addLog(viewLogEntry(LogLevel::info, QStringLiteral("viewLogEntry %1").arg(i)));
    EXPECT_EQ(refreshed.count(), 0);  // the refresh runs when the window ends, with the list received last
    ASSERT_TRUE(waitUntil([&] { return refreshed.count() == 1; }));
    spinFor(400ms);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.count(), 11);
    EXPECT_EQ(column(*model.entries(), "payload").first(), "viewLogEntry 10");  // newest first
    EXPECT_EQ(column(*model.entries(), "payload").last(), "before");

    // A refresh pending when the page goes does nothing.
    auto closing = std::make_unique<LogsViewModel>(&app);
    app.addLog(viewLogEntry(LogLevel::info, "late"));
    closing.reset();
    spinFor(300ms);
    EXPECT_EQ(model.count(), 12);
}

TEST(LogsViewModel, FollowsUntilTheUserScrollsAndTheButtonBringsItBack) {
    ViewTimingsScope scope;
    timings().logsRefreshThrottle = 20ms;
    AppStateProviders app;
    app.logsProvider.set(std::make_shared<const FixedList<Log>>(1000));
    LogsViewModel model(&app);
    QSignalSpy flag(&model, &LogsViewModel::autoScrollToEndChanged);
    EXPECT_TRUE(model.autoScrollToEnd());

    model.cancelToEnd();  // the user scrolled
    EXPECT_FALSE(model.autoScrollToEnd());
    model.cancelToEnd();
    EXPECT_EQ(flag.count(), 1);
    app.addLog(viewLogEntry(LogLevel::info, "new"));
    ASSERT_TRUE(waitUntil([&] { return model.count() == 1; }));
    EXPECT_FALSE(model.autoScrollToEnd());  // new entries leave the flag alone

    model.toggleAutoScrollToEnd();  // the button
    EXPECT_TRUE(model.autoScrollToEnd());
    model.toggleAutoScrollToEnd();
    EXPECT_FALSE(model.autoScrollToEnd());

    // Two keywords of different levels leave nothing; one brings the row back.
    model.onKeywordsUpdate({"info", "error"});
    EXPECT_EQ(model.count(), 0);
    model.onKeywordsUpdate({"info"});
    EXPECT_EQ(model.count(), 1);
    model.onSearch("NEW");
    EXPECT_EQ(model.count(), 1);
    model.onSearch("old");
    EXPECT_EQ(model.count(), 0);
}

namespace {

// The save dialog answered by the test.
class ChosenPicker : public Picker {
public:
    std::optional<QString> choice;
    int asked = 0;

protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString, QString) override {
        ++asked;
        co_return choice;
    }
};

// The app's global state over a database and settings in the temporary home.
class GlobalStateRig {
public:
    GlobalStateRig()
        : m_preferences(tempRoot() + "/data/shared_preferences.json", m_secrets),
          m_database(tempRoot() + "/data/database.sqlite") {
        runTask(globalState().init(10, m_database, m_preferences, m_hooks));
    }
    ~GlobalStateRig() { m_database.close(); }

private:
    MemorySecretStore m_secrets;
    Preferences m_preferences;
    db::Database m_database;
    AppStartHooks m_hooks;
};

std::vector<QString> dialogTexts() {
    std::vector<QString> out;
    for (const DialogRequest& r : globalState().dialogs().dialogs()()) out.push_back(r.title + ": " + r.text);
    return out;
}

}  // namespace

// The export holds every viewLogEntry of the store, those the filter hides too, one
// line each in the log's line form, and then says "Export Success"; a
// cancelled dialog shows nothing.
TEST(LogsViewModel, ExportsEveryStoredEntryThenSaysSo) {
    GlobalStateRig rig;
    AppStateProviders& app = globalState().container().app;
    app.logsProvider.set(std::make_shared<const FixedList<Log>>(1000));
    const std::vector<Log> logs{viewLogEntry(LogLevel::info, "first"), viewLogEntry(LogLevel::error, "second"),
                                viewLogEntry(LogLevel::debug, "third")};
    for (const Log& log : logs) app.addLog(log);
    auto chosen = std::make_unique<ChosenPicker>();
    ChosenPicker* dialog = chosen.get();
    installPicker(std::move(chosen));

    LogsViewModel model(&app);
    model.onKeywordsUpdate({"error"});
    ASSERT_EQ(model.count(), 1);

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(runTask(model.handleExport()));
    EXPECT_EQ(dialog->asked, 1);
    EXPECT_TRUE(dialogTexts().empty());

    const QString target = tempRoot() + "/exported/vantrel.log";
    dialog->choice = target;
    const std::vector<Log> held = app.logsProvider()->list();  // the app's own lines too
    EXPECT_TRUE(runTask(model.handleExport()));
    QStringList lines;
    for (const Log& log : held) lines << log.toString();
    EXPECT_EQ(QString::fromUtf8(readFile(target)), lines.join('\n'));
    EXPECT_TRUE(QString::fromUtf8(readFile(target)).contains("third"));
    ASSERT_TRUE(waitUntil([] { return !dialogTexts().empty(); }));
    EXPECT_EQ(dialogTexts(), (std::vector<QString>{"tip: Export Success"}));
    installPicker(nullptr);
}

TEST(RequestsViewModel, ABurstGivesOneRefreshNewestFirstAndKeywordsNarrowIt) {
    ViewTimingsScope scope;
    timings().logsRefreshThrottle = 150ms;
    AppStateProviders app;
    app.requestsProvider.set(std::make_shared<const FixedList<TrackerInfo>>(1000));
    RequestsViewModel model(&app);
    QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy refreshed(&model, &RequestsViewModel::refreshed);
    QSignalSpy reset(model.entries(), &QAbstractItemModel::modelReset);
    for (int i = 1; i <= 5; ++i) app.addRequest(request(QString::number(i), i % 2 ? "Proxy" : "DIRECT"));
    ASSERT_TRUE(waitUntil([&] { return refreshed.count() == 1; }));
    spinFor(300ms);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(column(*model.entries(), "trackerId"), (QStringList{"5", "4", "3", "2", "1"}));

    model.onKeywordsUpdate({"Proxy"});
    EXPECT_EQ(column(*model.entries(), "trackerId"), (QStringList{"5", "3", "1"}));
    model.onSearch(" HOST-3 ");
    EXPECT_EQ(column(*model.entries(), "trackerId"), (QStringList{"3"}));
    const QVariantMap details = model.details(0);
    EXPECT_EQ(details.value("chains").toStringList(), (QStringList{"Proxy"}));
    EXPECT_EQ(details.value("rows").toList().size(), 7);  // the six that always show, and the host
    EXPECT_TRUE(model.details(5).isEmpty());
    EXPECT_EQ(reset.count(), 0);
}

namespace {

// Connections answered by the test, each fetch held until released when asked.
class HeldSource : public ConnectionsSource {
public:
    std::vector<TrackerInfo> answer;
    bool hold = false;
    int calls = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    QStringList closed;
    int closedAll = 0;

    void release() {
        auto waiting = std::move(m_pending);
        for (auto& promise : waiting) {
            promise->addResult(answer);
            promise->finish();
        }
    }

    QCoro::Task<std::vector<TrackerInfo>> getConnections() override {
        ++calls;
        maxInFlight = std::max(maxInFlight, ++inFlight);
        std::vector<TrackerInfo> result = answer;
        if (hold) {
            auto promise = std::make_shared<QPromise<std::vector<TrackerInfo>>>();
            promise->start();
            m_pending.push_back(promise);
            QFuture<std::vector<TrackerInfo>> future = promise->future();
            result = co_await future;
        }
        --inFlight;
        co_return result;
    }
    QCoro::Task<> closeConnection(QString id) override {
        closed << id;
        std::erase_if(answer, [&](const TrackerInfo& t) { return t.id == id; });
        co_return;
    }
    QCoro::Task<> closeConnections() override {
        ++closedAll;
        co_return;
    }

private:
    std::vector<std::shared_ptr<QPromise<std::vector<TrackerInfo>>>> m_pending;
};

}  // namespace

// Fetches follow one another a poll interval apart while the page is
// visible in an exposed window, one at a time, and stop when either goes.
TEST(ConnectionsViewModel, PollsOnlyWhileShownAndOneFetchAtATime) {
    ViewTimingsScope scope;
    timings().connectionsPoll = 40ms;
    HeldSource source;
    source.answer = {request("1", "Proxy"), request("2", "DIRECT")};
    QQuickWindow window;
    window.resize(200, 200);
    QQuickItem page(window.contentItem());
    ConnectionsViewModel model(&source);
    QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setView(&page);

    spinFor(200ms);  // the window was never shown
    EXPECT_FALSE(model.polling());
    EXPECT_EQ(source.calls, 0);

    window.show();
    ASSERT_TRUE(waitUntil([&] { return model.polling(); }));
    ASSERT_TRUE(waitUntil([&] { return source.calls >= 3; }));
    EXPECT_EQ(model.count(), 2);

    // Asked again and again while a fetch hangs: still one, then one more.
    source.hold = true;
    ASSERT_TRUE(waitUntil([&] { return source.inFlight == 1; }));
    const int calls = source.calls;
    model.updateConnections();
    model.updateConnections();
    model.closeAll();
    spinFor(150ms);
    EXPECT_EQ(source.calls, calls);
    EXPECT_EQ(source.closedAll, 1);
    source.release();
    ASSERT_TRUE(waitUntil([&] { return source.calls == calls + 1; }));
    source.hold = false;
    source.release();
    EXPECT_EQ(source.maxInFlight, 1);

    // Hidden page, then hidden window: no more fetches.
    page.setVisible(false);
    ASSERT_TRUE(waitUntil([&] { return !model.polling(); }));
    spinFor(50ms);
    int settled = source.calls;
    spinFor(200ms);
    EXPECT_EQ(source.calls, settled);
    page.setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return source.calls > settled + 1; }));
    window.hide();
    ASSERT_TRUE(waitUntil([&] { return !model.polling(); }));
    spinFor(50ms);
    settled = source.calls;
    spinFor(200ms);
    EXPECT_EQ(source.calls, settled);
    EXPECT_EQ(source.maxInFlight, 1);
}

TEST(ConnectionsViewModel, ClosingOneRemovesItsRowOnceRefetched) {
    ViewTimingsScope scope;
    timings().connectionsPoll = 10s;  // only the fetches the test causes
    HeldSource source;
    source.answer = {request("1", "Proxy"), request("2", "DIRECT"), request("3", "Proxy")};
    QQuickWindow window;
    QQuickItem page(window.contentItem());
    ConnectionsViewModel model(&source);
    QAbstractItemModelTester tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(model.entries(), &QAbstractItemModel::modelReset);
    model.setView(&page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return model.count() == 3; }));
    EXPECT_EQ(column(*model.entries(), "trackerId"), (QStringList{"1", "2", "3"}));  // the core's order

    QSignalSpy removed(model.entries(), &QAbstractItemModel::rowsRemoved);
    runTask(model.handleBlockConnection("2"));
    EXPECT_EQ(source.closed, (QStringList{"2"}));
    ASSERT_TRUE(waitUntil([&] { return model.count() == 2; }));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(column(*model.entries(), "trackerId"), (QStringList{"1", "3"}));

    // A search that matches none leaves the page empty.
    model.onSearch("nothing like it");
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}
