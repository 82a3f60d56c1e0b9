#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include "common/debounce.h"
#include "common/fixed_list.h"
#include "models/list_view_records.h"
#include "state/cell.h"
#include "views/logs/tracker_info_list_model.h"

namespace vantrel {

class AppStateProviders;

// What the connections and requests pages share: the rows of a
// TrackerInfosState narrowed by keywords (chain or process names) and a
// search text, and the details of a row as it is when tapped.
class TrackerInfosViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd NOTIFY autoScrollToEndChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit TrackerInfosViewModel(bool newestFirst, QObject* parent = nullptr);

    QAbstractItemModel* entries() { return &m_filtered; }
    TrackerInfoFilterModel& filtered() { return m_filtered; }
    TrackerInfoListModel& source() { return m_source; }
    int count() const { return m_filtered.count(); }
    bool autoScrollToEnd() const { return m_state().autoScrollToEnd; }
    int revision() const { return m_revision; }
    const TrackerInfosState& state() const { return m_state(); }

    Q_INVOKABLE void onSearch(const QString& text);
    Q_INVOKABLE void onKeywordsUpdate(const QStringList& keywords);
    Q_INVOKABLE void cancelToEnd();
    Q_INVOKABLE void toggleAutoScrollToEnd();
    // The detail sheet's "rows" and "chains" of the shown row.
    Q_INVOKABLE QVariantMap details(int row) const;

signals:
    void countChanged();
    void autoScrollToEndChanged();
    void revisionChanged();
    void refreshed();

protected:
    void publish(std::vector<TrackerInfo> infos);

private:
    void apply(const TrackerInfosState& previous, const TrackerInfosState& next);

    bool m_newestFirst;
    TrackerInfoListModel m_source;
    TrackerInfoFilterModel m_filtered{&m_source};
    Cell<TrackerInfosState> m_state;
    int m_revision = 0;
    Subscription m_stateWatch;
};

// The requests page: the store's recent requests, newest first, shown at
// most once per throttle window.
class RequestsViewModel : public TrackerInfosViewModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RequestsViewModel(QObject* parent = nullptr);
    explicit RequestsViewModel(AppStateProviders* app, QObject* parent = nullptr);

    void updateRequestsThrottler();

private:
    void refresh();

    AppStateProviders* m_app = nullptr;
    SharedFixedList<TrackerInfo> m_received;
    Throttler m_throttler;
    Subscription m_storeWatch;
};

class CoreController;

// Where the connections page reads and closes connections: the core (the
// app's unless given).
class ConnectionsSource {
public:
    explicit ConnectionsSource(CoreController* core = nullptr) : m_core(core) {}
    virtual ~ConnectionsSource() = default;
    virtual QCoro::Task<std::vector<TrackerInfo>> getConnections();
    virtual QCoro::Task<> closeConnection(QString id);
    virtual QCoro::Task<> closeConnections();

private:
    CoreController& core();
    CoreController* m_core;
};

// Replaces where pages made from QML read connections (pictures install a
// fixed set); none restores the core.
void installConnectionsSource(std::unique_ptr<ConnectionsSource> source);

// The connections page: the core's open connections, fetched every poll
// interval while the page is shown in an exposed window, one fetch at a time.
class ConnectionsViewModel : public TrackerInfosViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The page; polling runs while it is visible and its window exposed.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)

public:
    explicit ConnectionsViewModel(QObject* parent = nullptr);
    explicit ConnectionsViewModel(ConnectionsSource* source, QObject* parent = nullptr);
    ~ConnectionsViewModel() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    bool polling() const { return m_polling; }
    // Fetching or waiting to fetch again.
    bool fetching() const { return m_fetching; }

    Q_INVOKABLE void closeConnection(const QString& id);
    Q_INVOKABLE void closeAll();

    // One fetch and publish; a call while a fetch runs makes that one fetch again once done.
    void updateConnections();
    QCoro::Task<> handleBlockConnection(QString id);

signals:
    void viewChanged();
    void pollingChanged();
    void fetched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePolling();
    QCoro::Task<> fetchLoop();

    std::unique_ptr<ConnectionsSource> m_ownSource;
    ConnectionsSource* m_source;
    QPointer<QQuickItem> m_view;
    QPointer<QWindow> m_window;
    QTimer m_pollTimer;
    bool m_polling = false;
    bool m_fetching = false;
    bool m_fetchAgain = false;
};

}  // namespace vantrel
