#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "common/debounce.h"
#include "common/fixed_list.h"
#include "models/list_view_records.h"
#include "state/cell.h"
#include "views/logs/log_list_model.h"

namespace vantrel {

class AppStateProviders;

// The logs page: the store's entries, newest first, narrowed by level
// keywords and a search text, following new entries until the user scrolls,
// and exported whole.
class LogsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd NOTIFY autoScrollToEndChanged)
    // Grows whenever the rows shown change, for the list that follows them.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    // Over the app's state (none outside the app: an empty page).
    explicit LogsViewModel(QObject* parent = nullptr);
    explicit LogsViewModel(AppStateProviders* app, QObject* parent = nullptr);
    ~LogsViewModel() override;

    QAbstractItemModel* entries() { return &m_filtered; }
    LogsFilterModel& filtered() { return m_filtered; }
    LogListModel& source() { return m_source; }
    int count() const { return m_filtered.count(); }
    bool autoScrollToEnd() const { return m_state().autoScrollToEnd; }
    int revision() const { return m_revision; }
    const LogsState& state() const { return m_state(); }

    Q_INVOKABLE void onSearch(const QString& text);
    Q_INVOKABLE void onKeywordsUpdate(const QStringList& keywords);
    // A scroll by the user: new entries no longer move the list.
    Q_INVOKABLE void cancelToEnd();
    // The floating button.
    Q_INVOKABLE void toggleAutoScrollToEnd();
    Q_INVOKABLE void exportLogs();

    // Every entry the store holds written to a file the user picks, then
    // "Export Success"; false when cancelled or failed.
    QCoro::Task<bool> handleExport();
    void updateLogsThrottler();

signals:
    void countChanged();
    void autoScrollToEndChanged();
    void revisionChanged();
    // The view state took a new list of entries.
    void refreshed();

private:
    void refresh();
    void apply(const LogsState& previous, const LogsState& next);

    AppStateProviders* m_app = nullptr;
    LogListModel m_source;
    LogsFilterModel m_filtered{&m_source};
    Cell<LogsState> m_state;
    SharedFixedList<Log> m_received;
    Throttler m_throttler;  // dies with the page, so no refresh runs after it
    int m_revision = 0;
    Subscription m_stateWatch;
    Subscription m_storeWatch;
};

}  // namespace vantrel
