/*
 * Carries log entries from the app's store to the QML list and runs their export. A store change
 * only replaces the held snapshot and starts the throttler; when that fires, the snapshot is
 * copied into the view state. User input goes into the same state, and one listener compares old
 * with new and passes on just what differs to the source rows, the filter or the scroll signal.
 */
#include "views/logs/logs_view_model.h"

#include <algorithm>

#include <QPointer>

#include "common/task.h"
#include "core/actions/backup_action.h"
#include "l10n/app_localizations.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "common/timings.h"

namespace vantrel {

namespace {

// Null when no container is attached, which the constructor takes as a page without a store.
AppStateProviders* appState() {
    AppContainer* c = globalState().containerIfAttached();
    return c ? &c->app : nullptr;
}

std::vector<QString> toVector(const QStringList& list) { return {list.begin(), list.end()}; }

}  // namespace

LogsViewModel::LogsViewModel(QObject* parent) : LogsViewModel(appState(), parent) {}

LogsViewModel::LogsViewModel(AppStateProviders* app, QObject* parent) : QObject(parent), m_app(app) {
    connect(&m_filtered, &LogsFilterModel::countChanged, this, &LogsViewModel::countChanged);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_filtered, signal, this, [this] {
            ++m_revision;
            emit revisionChanged();
        });
    // Listens before the first update below, so the initial entries reach the rows through apply()
    // like later ones.
    m_stateWatch = m_state.listen([this](const LogsState& previous, const LogsState& next) { apply(previous, next); });
    if (!m_app) return;
    m_received = m_app->logsProvider();
    if (m_received) {
        m_state.update([&](LogsState s) {
            s.logs = m_received->list();
            return s;
        });
    }
    m_storeWatch = m_app->logsProvider.listen([this](const SharedFixedList<Log>&, const SharedFixedList<Log>& next) {
        m_received = next;
        updateLogsThrottler();
    });
}

// Members die in reverse order of declaration: the subscriptions first, then the throttler, and
// last the state and models they write to. Keep that order when adding one.
LogsViewModel::~LogsViewModel() = default;

void LogsViewModel::apply(const LogsState& previous, const LogsState& next) {
    // The filter goes first, so that entries arriving in the same update are tested against the
    // new keywords and text.
    if (previous.keywords != next.keywords || previous.query != next.query) m_filtered.setFilter(next.keywords, next.query);
    if (previous.logs != next.logs) {
        m_source.setLogs(next.logs);
        emit refreshed();
    }
    if (previous.autoScrollToEnd != next.autoScrollToEnd) emit autoScrollToEndChanged();
}

void LogsViewModel::updateLogsThrottler() {
    // Published from the timer itself: waiting for a drawn frame would stall
    // a window that draws nothing else.
    m_throttler.call(FunctionTag::logs, [this] { refresh(); }, timings().logsRefreshThrottle);
}

// Reads m_received when the timer fires, not when it was started, so several store changes within
// one window end in a single update with the latest list.
void LogsViewModel::refresh() {
    const LogsState& current = m_state();
    const std::span<const Log> received = m_received ? m_received->items() : std::span<const Log>();
    // The four-iterator form compares lengths too: 3 received entries against 2 shown are a
    // change. A null list counts as empty and clears the page.
    if (std::equal(received.begin(), received.end(), current.logs.begin(), current.logs.end())) return;
    m_state.update([&](LogsState s) {
        s.logs.assign(received.begin(), received.end());
        return s;
    });
}

void LogsViewModel::onSearch(const QString& text) {
    m_state.update([&](LogsState s) {
        s.query = text;
        return s;
    });
}

void LogsViewModel::onKeywordsUpdate(const QStringList& keywords) {
    m_state.update([&](LogsState s) {
        s.keywords = toVector(keywords);
        return s;
    });
}

void LogsViewModel::cancelToEnd() {
    m_state.update([](LogsState s) {
        s.autoScrollToEnd = false;
        return s;
    });
}

void LogsViewModel::toggleAutoScrollToEnd() {
    m_state.update([](LogsState s) {
        s.autoScrollToEnd = !s.autoScrollToEnd;
        return s;
    });
}

void LogsViewModel::exportLogs() { spawn(handleExport(), QStringLiteral("export logs")); }

QCoro::Task<bool> LogsViewModel::handleExport() {
    // The page may close while the export waits, so the coroutine works on locals and leaves the
    // members alone after the co_await.
    AppStateProviders* app = m_app;
    Picker* chooser = picker();
    if (!app || !chooser || !globalState().hasContainer()) co_return false;
    const AppLocalizations& texts = AppLocalizations::current();
    SafeRunOptions options;
    options.title = texts.exportLogs();
    std::function<QCoro::Task<bool>()> work = [app, chooser] { return vantrel::exportLogs(*app, *chooser); };
    auto running = globalState().safeRun<bool>(std::move(work), std::move(options));
    const SafeResult<bool> result = co_await std::move(running);
    // Two ways to end without a file: no result at all, or a result that holds false.
    if (!result || !*result) co_return false;
    MessageOptions message;
    message.title = texts.tip();
    auto shown = globalState().showMessage(texts.exportSuccess(), std::move(message));
    // Spawned rather than awaited, so the true below does not wait for the user to dismiss the
    // message.
    spawn(std::move(shown), QStringLiteral("export logs message"));
    co_return true;
}

}  // namespace vantrel
