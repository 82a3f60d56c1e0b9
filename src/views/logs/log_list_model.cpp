/*
 * Shows a bounded log as rows, newest first, and filters them by level and text. setLogs finds how
 * far the new list overlaps the old one, then removes the dropped entries and adds the new ones,
 * so unchanged rows stay. Storage runs oldest first, and at() does the reversal that data() and
 * the filter rely on. LogsFilterModel sits on top as a proxy and tests source rows with
 * logMatches.
 */
#include "views/logs/log_list_model.h"

#include <algorithm>

namespace vantrel {

namespace {

// Entries dropped at the old list's start: the smallest count after which the
// rest of the old list opens the new one (all of it when nothing overlaps).
// The longest end of the old list that opens the new one, found in linear
// time: a core repeating a few lines would make trying each count quadratic.
std::size_t droppedCount(const std::vector<Log>& old, const std::vector<Log>& next) {
    const std::size_t m = next.size();
    // An empty new list drops everything, and the code below may then index next[0].
    if (m == 0) return old.size();
    // failure[i]: the longest proper border of next[0..i].
    std::vector<std::size_t> failure(m, 0);
    // For a, a, b, a the table becomes 0, 1, 0, 1: how much of the opening still matches after a
    // mismatch.
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && !(next[i] == next[k])) k = failure[k - 1];
        if (next[i] == next[k]) ++k;
        failure[i] = k;
    }
    std::size_t matched = 0;
    // When all of next has matched but old goes on, matched falls back first, as next[m] would be
    // out of range and the overlap must reach old's end.
    for (const Log& log : old) {
        while (matched > 0 && (matched == m || !(log == next[matched]))) matched = failure[matched - 1];
        if (matched < m && log == next[matched]) ++matched;
    }
    // Old a, b, c and next b, c, d end with matched at 2, so one entry was dropped.
    return old.size() - matched;
}

QString colorRoleName(LogLevel level) {
    const std::optional<SchemeColorRole> role = logLevelColor(level);
    if (!role) return {};
    switch (*role) {
        case SchemeColorRole::onSurfaceVariant: return QStringLiteral("onSurfaceVariant");
        case SchemeColorRole::tertiary: return QStringLiteral("tertiary");
        case SchemeColorRole::error: return QStringLiteral("error");
        case SchemeColorRole::outline: return QStringLiteral("outline");
    }
    return {};
}

}  // namespace

bool logMatches(const LogsState& filter, const Log& log) {
    const QString level = enumName(log.logLevel);
    // Each keyword has to equal the level's name; an empty list sets no limit.
    for (const QString& keyword : filter.keywords)
        if (keyword != level) return false;
    const QString& q = filter.query;
    return q.isEmpty() || log.payload.contains(q, Qt::CaseInsensitive) || level.contains(q, Qt::CaseInsensitive);
}

LogListModel::LogListModel(QObject* parent) : QAbstractListModel(parent) {}

void LogListModel::setLogs(const std::vector<Log>& next) {
    const std::size_t dropped = droppedCount(m_logs, next);
    if (dropped > 0) {
        // The oldest entries are the last rows.
        const int rows = int(m_logs.size());
        // With 5 rows and 2 dropped, rows 3 to 4 go while the vector loses its entries 0 and 1.
        beginRemoveRows({}, rows - int(dropped), rows - 1);
        m_logs.erase(m_logs.begin(), m_logs.begin() + std::ptrdiff_t(dropped));
        endRemoveRows();
    }
    // What is left is now exactly the start of next, so only the tail from kept on has to be
    // added.
    const std::size_t kept = m_logs.size();
    if (next.size() > kept) {
        // Appended to the vector, yet announced at the top: 3 new entries become rows 0 to 2.
        beginInsertRows({}, 0, int(next.size() - kept) - 1);
        m_logs.insert(m_logs.end(), next.begin() + std::ptrdiff_t(kept), next.end());
        endInsertRows();
    }
}

int LogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_logs.size()); }

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Log& log = at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case PayloadRole: return log.payload;
        case LevelRole: return enumName(log.logLevel);
        case DateTimeRole: return log.dateTime;
        case ColorRoleRole: return colorRoleName(log.logLevel);
        default: return {};
    }
}

QHash<int, QByteArray> LogListModel::roleNames() const {
    return {{PayloadRole, "payload"}, {LevelRole, "level"}, {DateTimeRole, "dateTime"}, {ColorRoleRole, "colorRole"}};
}

LogsFilterModel::LogsFilterModel(LogListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(source);
    // Listens to the proxy's own signals, so the count follows both new logs and a changed filter.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &LogsFilterModel::countChanged);
}

void LogsFilterModel::setFilter(const std::vector<QString>& keywords, const QString& query) {
    // An unchanged filter skips the pass over all the rows.
    if (m_filter.keywords == keywords && m_filter.query == query) return;
    m_filter.keywords = keywords;
    m_filter.query = query;
    // Must follow the assignments, because filterAcceptsRow reads m_filter.
    invalidateRowsFilter();
}

bool LogsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return logMatches(m_filter, m_source->at(sourceRow));
}

}  // namespace vantrel
