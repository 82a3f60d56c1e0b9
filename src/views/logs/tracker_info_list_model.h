#pragma once

#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QDateTime>
#include <QSortFilterProxyModel>

#include "models/list_view_records.h"
#include "models/tracker_info.h"

namespace vantrel {

// Whether TrackerInfosState::list keeps `info` under the state's keywords and query.
bool trackerInfoMatches(const TrackerInfosState& filter, const TrackerInfo& info);

// Connections or requests as rows, keyed by their id: a new list removes,
// moves, inserts and changes single rows, never resets.
class TrackerInfoListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, DescRole, SourceTextRole, ChainsRole };

    explicit TrackerInfoListModel(QObject* parent = nullptr);

    // The rows in this order.
    void setInfos(const std::vector<TrackerInfo>& infos);
    const TrackerInfo& at(int row) const { return m_rows[std::size_t(row)].info; }
    // "Now" of the relative start times; tests set a fixed clock.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QString key;  // the id, made unique should the core repeat one
        TrackerInfo info;
    };

    std::vector<Row> m_rows;
    std::function<QDateTime()> m_now;
};

// The rows the keywords and the search text leave, as TrackerInfosState::list
// picks them.
class TrackerInfoFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit TrackerInfoFilterModel(TrackerInfoListModel* source, QObject* parent = nullptr);

    void setFilter(const std::vector<QString>& keywords, const QString& query);
    int count() const { return rowCount(); }
    const TrackerInfo& at(int row) const;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TrackerInfoListModel* m_source;
    TrackerInfosState m_filter;  // its keywords and query; no entries
};

// "5 minutes ago · app.exe · 1.2KB ↑ 3.4MB ↓": the row's second line.
QString trackerInfoSourceText(const TrackerInfo& info, const QDateTime& now);

}  // namespace vantrel
