#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "common/log.h"
#include "models/list_view_records.h"

namespace vantrel {

// Whether LogsState::list keeps `log` under the state's keywords and query.
bool logMatches(const LogsState& filter, const Log& log);

// The log entries as rows, newest first. A new list changes only the rows
// that differ: the entries added at the new end are inserted at the top and
// the ones the bounded store dropped are removed at the bottom.
class LogListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { PayloadRole = Qt::UserRole + 1, LevelRole, DateTimeRole, ColorRoleRole };

    explicit LogListModel(QObject* parent = nullptr);

    // The entries, oldest first.
    void setLogs(const std::vector<Log>& oldestFirst);
    const Log& at(int row) const { return m_logs[m_logs.size() - 1 - std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Log> m_logs;  // oldest first; row 0 is the last
};

// The rows the level keywords and the search text leave, as LogsState::list
// picks them; a new filter refilters rows, the source is never reset.
class LogsFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit LogsFilterModel(LogListModel* source, QObject* parent = nullptr);

    void setFilter(const std::vector<QString>& keywords, const QString& query);
    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    LogListModel* m_source;
    LogsState m_filter;  // its keywords and query; no entries
};

}  // namespace vantrel
