/*
 * Drives the requests and connections pages, which differ in how records arrive. Requests are
 * pushed by the store and pass through a throttler; connections are pulled from a source by a
 * fetch loop that a timer restarts while the page is on screen. Both end in publish(), which
 * writes the shared view state, whose listener updates the rows, the filter and the scroll flag.
 * Closing connections triggers a fetch instead of editing the rows, so the list shows what the
 * source reports.
 */
#include "views/logs/tracker_infos_view_model.h"

#include <algorithm>

#include <QQuickWindow>

#include "common/log.h"
#include "common/task.h"
#include "core/core_controller.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "common/timings.h"
#include "views/logs/tracker_info_detail.h"

namespace vantrel {

namespace {

AppStateProviders* trackerAppState() {
    AppContainer* c = globalState().containerIfAttached();
    return c ? &c->app : nullptr;
}

}  // namespace

// ---- shared ----

TrackerInfosViewModel::TrackerInfosViewModel(bool newestFirst, QObject* parent)
    : QObject(parent), m_newestFirst(newestFirst) {
    connect(&m_filtered, &TrackerInfoFilterModel::countChanged, this, &TrackerInfosViewModel::countChanged);
    // Filtering counts as well, since the proxy reports rows it hides or reveals as removed or
    // inserted. A row that only changes its content leaves the revision alone.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_filtered, signal, this, [this] {
            ++m_revision;
            emit revisionChanged();
        });
    m_stateWatch = m_state.listen(
        [this](const TrackerInfosState& previous, const TrackerInfosState& next) { apply(previous, next); });
}

void TrackerInfosViewModel::apply(const TrackerInfosState& previous, const TrackerInfosState& next) {
    if (previous.keywords != next.keywords || previous.query != next.query) m_filtered.setFilter(next.keywords, next.query);
    if (previous.trackerInfos != next.trackerInfos) {
        // Only the rows are reversed: entries 1, 2, 3 in the state are shown as 3, 2, 1, while
        // state() keeps the order received.
        if (m_newestFirst) m_source.setInfos({next.trackerInfos.rbegin(), next.trackerInfos.rend()});
        else m_source.setInfos(next.trackerInfos);
        emit refreshed();
    }
    if (previous.autoScrollToEnd != next.autoScrollToEnd) emit autoScrollToEndChanged();
}

void TrackerInfosViewModel::publish(std::vector<TrackerInfo> infos) {
    m_state.update([&](TrackerInfosState s) {
        s.trackerInfos = std::move(infos);
        return s;
    });
}

void TrackerInfosViewModel::onSearch(const QString& text) {
    m_state.update([&](TrackerInfosState s) {
        s.query = text;
        return s;
    });
}

void TrackerInfosViewModel::onKeywordsUpdate(const QStringList& keywords) {
    m_state.update([&](TrackerInfosState s) {
        s.keywords.assign(keywords.begin(), keywords.end());
        return s;
    });
}

void TrackerInfosViewModel::cancelToEnd() {
    m_state.update([](TrackerInfosState s) {
        s.autoScrollToEnd = false;
        return s;
    });
}

void TrackerInfosViewModel::toggleAutoScrollToEnd() {
    m_state.update([](TrackerInfosState s) {
        s.autoScrollToEnd = !s.autoScrollToEnd;
        return s;
    });
}

QVariantMap TrackerInfosViewModel::details(int row) const {
    // QML may pass a row that has gone since it was drawn; it gets an empty map. Otherwise the map
    // is a copy, so an open sheet outlives its row.
    if (row < 0 || row >= m_filtered.count()) return {};
    return trackerInfoDetails(m_filtered.at(row));
}

// ---- requests ----

RequestsViewModel::RequestsViewModel(QObject* parent) : RequestsViewModel(trackerAppState(), parent) {}

RequestsViewModel::RequestsViewModel(AppStateProviders* app, QObject* parent)
    : TrackerInfosViewModel(true, parent), m_app(app) {
    if (!m_app) return;
    // Takes what the store already holds at once; only later changes go through the throttler.
    m_received = m_app->requestsProvider();
    if (m_received) publish(m_received->list());
    m_storeWatch = m_app->requestsProvider.listen(
        [this](const SharedFixedList<TrackerInfo>&, const SharedFixedList<TrackerInfo>& next) {
            m_received = next;
            updateRequestsThrottler();
        });
}

void RequestsViewModel::updateRequestsThrottler() {
    // Published from the timer itself, never after a frame that may not come.
    m_throttler.call(FunctionTag::requests, [this] { refresh(); }, timings().logsRefreshThrottle);
}

void RequestsViewModel::refresh() {
    const std::span<const TrackerInfo> received =
        m_received ? m_received->items() : std::span<const TrackerInfo>();
    const auto& current = state().trackerInfos;
    // Equal content is dropped here, so a store change that leaves the same requests does not
    // signal a refresh.
    if (std::equal(received.begin(), received.end(), current.begin(), current.end())) return;
    publish({received.begin(), received.end()});
}

// ---- connections ----

CoreController& ConnectionsSource::core() { return m_core ? *m_core : coreController(); }

QCoro::Task<std::vector<TrackerInfo>> ConnectionsSource::getConnections() {
    auto fetching = core().getConnections();
    co_return co_await std::move(fetching);
}

QCoro::Task<> ConnectionsSource::closeConnection(QString id) {
    auto closing = core().closeConnection(std::move(id));
    co_await std::move(closing);
}

QCoro::Task<> ConnectionsSource::closeConnections() {
    auto closing = core().closeConnections();
    co_await std::move(closing);
}

namespace {

std::unique_ptr<ConnectionsSource>& installedSource() {
    static std::unique_ptr<ConnectionsSource> source;
    return source;
}

}  // namespace

// Pages keep the plain pointer they were built with, so install or remove a source only while no
// page built on the old one is alive.
void installConnectionsSource(std::unique_ptr<ConnectionsSource> source) { installedSource() = std::move(source); }

ConnectionsViewModel::ConnectionsViewModel(QObject* parent)
    : ConnectionsViewModel(installedSource().get(), parent) {}

ConnectionsViewModel::ConnectionsViewModel(ConnectionsSource* source, QObject* parent)
    : TrackerInfosViewModel(false, parent), m_source(source) {
    // Without a given source the page owns a default one, which asks the app's core.
    if (!m_source) {
        m_ownSource = std::make_unique<ConnectionsSource>();
        m_source = m_ownSource.get();
    }
    // Single shot, started again only when a fetch has ended, so a slow core never has fetches
    // piling up. With an interval of 1000 ms and fetches of 300 ms, they start about 1300 ms
    // apart.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(timings().connectionsPoll);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_polling) updateConnections();
    });
}

ConnectionsViewModel::~ConnectionsViewModel() {
    // The window may outlive the page; had it gone first, the QPointer would be null.
    if (m_window) m_window->removeEventFilter(this);
}

void ConnectionsViewModel::setView(QQuickItem* view) {
    if (view == m_view) return;
    if (m_view) disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    // Runs now and whenever the item changes windows, since an item may get its window only later.
    // The filter and signals leave the old window before moving to the new one, so just one window
    // is watched.
    const auto rewire = [this] {
        QQuickWindow* window = m_view ? m_view->window() : nullptr;
        if (window == m_window) return;
        if (m_window) {
            m_window->removeEventFilter(this);
            disconnect(m_window, nullptr, this, nullptr);
        }
        m_window = window;
        if (m_window) {
            m_window->installEventFilter(this);
            connect(m_window, &QWindow::visibleChanged, this, &ConnectionsViewModel::updatePolling);
        }
        updatePolling();
    };
    if (m_view) {
        connect(m_view, &QQuickItem::visibleChanged, this, &ConnectionsViewModel::updatePolling);
        connect(m_view, &QQuickItem::windowChanged, this, rewire);
    }
    rewire();
    // Still needed after rewire(), which returns early when both views share a window although
    // their visibility may differ.
    updatePolling();
    emit viewChanged();
}

bool ConnectionsViewModel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Hide))
        QMetaObject::invokeMethod(this, &ConnectionsViewModel::updatePolling, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ConnectionsViewModel::updatePolling() {
    // Visibility alone is not enough: a window can count as visible while nothing of it is
    // exposed.
    const bool shown = m_view && m_view->isVisible() && m_window && m_window->isVisible() && m_window->isExposed();
    if (shown != m_polling) {
        m_polling = shown;
        emit pollingChanged();
    }
    if (!m_polling) {
        m_pollTimer.stop();
        return;
    }
    // Fetches at once when the page appears. A running fetch or an active timer already carries
    // the cycle on, so repeated signals start no second one.
    if (!m_fetching && !m_pollTimer.isActive()) updateConnections();
}

void ConnectionsViewModel::updateConnections() {
    if (m_fetching) {
        // A flag, not a counter: three calls during one fetch lead to a single further fetch.
        m_fetchAgain = true;
        return;
    }
    // Set before the loop starts, so a call made from within it is noted and does not start
    // another loop.
    m_fetching = true;
    m_pollTimer.stop();
    spawn(fetchLoop(), QStringLiteral("connections"));
}

QCoro::Task<> ConnectionsViewModel::fetchLoop() {
    // The page can be destroyed during the wait, so after it no member may be touched until this
    // pointer has been checked.
    QPointer<ConnectionsViewModel> self(this);
    do {
        // Cleared before the fetch, so only calls made from here on, whose changes this fetch
        // might miss, ask for another round.
        m_fetchAgain = false;
        // Separates a failed fetch, which leaves this unset, from a successful empty list, which
        // clears the page.
        std::optional<std::vector<TrackerInfo>> connections;
        try {
            auto fetching = m_source->getConnections();
            connections = co_await std::move(fetching);
        } catch (const std::exception& e) {
            // The list shown stays; the next cycle tries again.
            appLog(QStringLiteral("connections: %1").arg(QString::fromUtf8(e.what())), LogLevel::warning);
        }
        if (!self) co_return;
        if (connections) publish(std::move(*connections));
        // Emitted after a failed fetch too, so it marks the end of an attempt and not new data.
        emit fetched();
    } while (m_fetchAgain);
    m_fetching = false;
    // The page may have been hidden during the fetch; then the cycle ends here and updatePolling()
    // starts it again.
    if (m_polling) m_pollTimer.start();
}

// The id is taken by value because the coroutine outlives the caller's string. The fetch waits for
// the close to finish; a fetch already running is followed by another, as it may have read the
// list before that. If closing throws, no fetch is asked for here.
QCoro::Task<> ConnectionsViewModel::handleBlockConnection(QString id) {
    QPointer<ConnectionsViewModel> self(this);
    auto closing = m_source->closeConnection(std::move(id));
    co_await std::move(closing);
    if (self) updateConnections();
}

void ConnectionsViewModel::closeConnection(const QString& id) {
    spawn(handleBlockConnection(id), QStringLiteral("close connection"));
}

void ConnectionsViewModel::closeAll() {
    // Not waited for: the list fetched next may still hold what the core is closing.
    spawn(m_source->closeConnections(), QStringLiteral("close connections"));
    updateConnections();
}

}  // namespace vantrel
