/*
 * Keeps connection records as list rows and narrows them by keywords and search text. setInfos()
 * turns the current rows into the new list through single removals, moves, insertions and changes,
 * so views keep their place and delegates. The filter model sits on top, asks trackerInfoMatches()
 * about each source row, and maps its own row numbers back to reach a record. Display texts are
 * computed when a view reads them, not stored.
 */
#include "views/logs/tracker_info_list_model.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "common/date_ext.h"
#include "models/core_reports.h"

namespace vantrel {

namespace {

// The ids as keys; a repeated id gets its occurrence appended.
std::vector<QString> keysOf(const std::vector<TrackerInfo>& infos) {
    // Ids a, b, a become the keys "a", "b" and "a\n1". setInfos() relies on no key occurring
    // twice.
    std::vector<QString> keys;
    keys.reserve(infos.size());
    QHash<QString, int> seen;
    for (const TrackerInfo& info : infos) {
        const int n = seen[info.id]++;
        keys.push_back(n == 0 ? info.id : info.id + QLatin1Char('\n') + QString::number(n));
    }
    return keys;
}

}  // namespace

// The keywords must all match, each being exactly a chain name or the process name, case included.
// The query is looser: ignoring case and outer spaces, it need only be part of one of the texts
// below.
bool trackerInfoMatches(const TrackerInfosState& filter, const TrackerInfo& info) {
    const Metadata& meta = info.metadata;
    for (const QString& keyword : filter.keywords) {
        const bool chain = std::find(info.chains.begin(), info.chains.end(), keyword) != info.chains.end();
        if (!chain && keyword != meta.process) return false;
    }
    const QString q = filter.query.toLower().trimmed();
    if (q.isEmpty()) return true;
    const QString joinedChains = QStringList(info.chains.begin(), info.chains.end()).join(QString());
    for (const QString* text : {&meta.network, &meta.host, &meta.destinationIP, &meta.process, &joinedChains})
        if (text->toLower().contains(q)) return true;
    return false;
}

QString trackerInfoSourceText(const TrackerInfo& info, const QDateTime& now) {
    QString text = lastUpdateTimeDesc(info.start, now) + QStringLiteral(" · ");
    const QString process = info.progressText();
    if (!process.isEmpty()) text += process + QStringLiteral(" · ");
    return text + Traffic{double(info.upload), double(info.download)}.desc();
}

TrackerInfoListModel::TrackerInfoListModel(QObject* parent)
    : QAbstractListModel(parent), m_now([] { return QDateTime::currentDateTime(); }) {}

// With rows A B C and the new list D C A: B is removed, D is inserted at 0 giving D A C, then C
// moves from 2 to 1 giving D C A. Throughout the second loop the rows before i already equal the
// new list, and none are left over at the end.
void TrackerInfoListModel::setInfos(const std::vector<TrackerInfo>& infos) {
    const std::vector<QString> keys = keysOf(infos);
    const QSet<QString> wanted(keys.begin(), keys.end());

    // Rows that went, in runs from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (wanted.contains(m_rows[std::size_t(i)].key)) {
            --i;
            continue;
        }
        // Widens the run to the front so neighbours leave in one removal. Working from the end
        // keeps the indexes still to be visited valid.
        int first = i;
        while (first > 0 && !wanted.contains(m_rows[std::size_t(first - 1)].key)) --first;
        beginRemoveRows({}, first, i);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    QSet<QString> present;
    for (const Row& row : m_rows) present.insert(row.key);
    for (std::size_t i = 0; i < infos.size();) {
        const QString& key = keys[i];
        if (i < m_rows.size() && m_rows[i].key == key) {
            // A row whose record is unchanged stays silent, so its delegate is not updated for
            // nothing.
            if (!(m_rows[i].info == infos[i])) {
                m_rows[i].info = infos[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            continue;
        }
        if (present.contains(key)) {
            // Needs no bounds check: the key is present, keys are unique, and the rows before i
            // hold other keys, so it must come after i.
            std::size_t from = i + 1;
            while (m_rows[from].key != key) ++from;
            beginMoveRows({}, int(from), int(from), {}, int(i));
            Row moved = std::move(m_rows[from]);
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(from));
            m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), std::move(moved));
            endMoveRows();
            continue;  // compared on the next turn
        }
        // A run of new rows in one insertion.
        std::size_t end = i + 1;
        while (end < infos.size() && !present.contains(keys[end])) ++end;
        // Qt takes the last row inclusively, whereas end is one past the run.
        beginInsertRows({}, int(i), int(end) - 1);
        std::vector<Row> fresh;
        for (std::size_t k = i; k < end; ++k) fresh.push_back({keys[k], infos[k]});
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), fresh.begin(), fresh.end());
        endInsertRows();
        for (std::size_t k = i; k < end; ++k) present.insert(keys[k]);
        i = end;
    }
}

int TrackerInfoListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant TrackerInfoListModel::data(const QModelIndex& index, int role) const {
    // at() does not check its row, so invalid indexes and those with a parent are turned away
    // first.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TrackerInfo& info = at(index.row());
    switch (role) {
        case IdRole: return info.id;
        case Qt::DisplayRole:
        case DescRole: return info.desc();
        // The relative time is taken from the clock at each read, so a shown text ages only when
        // the view asks again.
        case SourceTextRole: return trackerInfoSourceText(info, m_now());
        case ChainsRole: return QStringList(info.chains.begin(), info.chains.end());
        default: return {};
    }
}

QHash<int, QByteArray> TrackerInfoListModel::roleNames() const {
    // The id is exposed as "trackerId" because "id" has its own meaning in QML.
    return {{IdRole, "trackerId"}, {DescRole, "desc"}, {SourceTextRole, "sourceText"}, {ChainsRole, "chains"}};
}

TrackerInfoFilterModel::TrackerInfoFilterModel(TrackerInfoListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(source);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &TrackerInfoFilterModel::countChanged);
}

void TrackerInfoFilterModel::setFilter(const std::vector<QString>& keywords, const QString& query) {
    // Equal values return early and spare a new test of every row.
    if (m_filter.keywords == keywords && m_filter.query == query) return;
    m_filter.keywords = keywords;
    m_filter.query = query;
    invalidateRowsFilter();
}

// The row must be below count(): an invalid index maps to row -1, which the source would use
// unchecked. The reference holds only until the next setInfos().
const TrackerInfo& TrackerInfoFilterModel::at(int row) const { return m_source->at(mapToSource(index(row, 0)).row()); }

bool TrackerInfoFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return trackerInfoMatches(m_filter, m_source->at(sourceRow));
}

}  // namespace vantrel
