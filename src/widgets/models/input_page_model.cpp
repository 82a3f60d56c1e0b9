/*
 * Keeps an ordered list of text pairs behind a Qt list model, next to a copy of the rows it was
 * opened with and a set of selected texts. Opening stores that copy, drops the selection and
 * resets the model; later edits change m_rows under the matching row-level notice and then emit
 * rowsChanged, which the bound properties follow. The selection is held by text and not by row
 * number, so moving rows leaves it valid. A list page uses the same pairs with an empty second
 * half.
 */
#include "widgets/models/input_page_model.h"

#include <algorithm>

#include "l10n/app_localizations.h"
#include "widgets/geometry/list_layout.h"

namespace vantrel {

InputPageModel::InputPageModel(QObject* parent) : QAbstractListModel(parent) {}

int InputPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant InputPageModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid, foreign and child indexes, so the unchecked access to m_rows below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Entry& entry = m_rows[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case KeyRole: return entry.first;
        case ValueRole: return entry.second;
        // Rows with equal text share one entry in the set, so they show as selected together.
        case SelectedRole: return m_selection.contains(selectionKey(entry));
        case PositionRole: return list_layout::positionName(list_layout::itemPosition(index.row(), count()));
        default: return {};
    }
}

QHash<int, QByteArray> InputPageModel::roleNames() const {
    return {{KeyRole, "key"}, {ValueRole, "value"}, {SelectedRole, "selected"}, {PositionRole, "position"}};
}

void InputPageModel::setIsMap(bool isMap) {
    if (isMap == m_isMap) return;
    m_isMap = isMap;
    emit isMapChanged();
}

QStringList InputPageModel::items() const {
    QStringList list;
    for (const auto& entry : m_rows) list << entry.first;
    return list;
}

void InputPageModel::setItems(const QStringList& items) {
    std::vector<Entry> rows;
    for (const QString& item : items) rows.emplace_back(item, QString());
    setRows(std::move(rows));
}

QVariantList InputPageModel::entries() const {
    QVariantList list;
    for (const auto& [key, value] : m_rows)
        list << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    return list;
}

void InputPageModel::setEntries(const QVariantList& entries) {
    std::vector<Entry> rows;
    for (const QVariant& entry : entries) {
        // An entry that is not a map, or lacks one of the names, gives empty strings and is not
        // skipped, so there are as many rows as entries.
        const QVariantMap map = entry.toMap();
        rows.emplace_back(map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("value")).toString());
    }
    setRows(std::move(rows));
}

void InputPageModel::setRows(std::vector<Entry> rows) {
    // The copy has to be taken before the rows are moved away below, and before rowsChanged goes
    // out, since changed() compares m_rows with it.
    m_origin = rows;
    setSelection({});
    replaceRows(std::move(rows));
}

// Only for a whole new list (opening, reset); edits go row by row.
void InputPageModel::replaceRows(std::vector<Entry> rows) {
    // A reset makes attached views rebuild their rows, so an equal list causes none.
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit rowsChanged();
}

// A row's place depends on the count: after an insert, removal or move only
// the first two and the last two rows can have a new one.
void InputPageModel::refreshEnds() {
    const int n = count();
    // With 5 rows this visits 0, 1, 3 and 4. With 1 row it yields 0, 1, -1 and 0, and the range
    // check drops the middle two; a row visited twice is only announced twice.
    for (int row : {0, 1, n - 2, n - 1}) {
        if (row < 0 || row >= n) continue;
        emit dataChanged(index(row), index(row), {PositionRole});
    }
}

void InputPageModel::setSelection(QSet<QString> selection) {
    if (selection == m_selection) return;
    m_selection = std::move(selection);
    // The whole range is announced because the set does not tell which rows changed. An empty
    // model has no index to name, but selectionChanged still goes out.
    if (!m_rows.empty()) emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    emit selectionChanged();
}

bool InputPageModel::isSelected(int row) const {
    return row >= 0 && row < count() && m_selection.contains(selectionKey(m_rows[std::size_t(row)]));
}

void InputPageModel::toggle(int row) {
    if (row < 0 || row >= count()) return;
    QSet<QString> selection = m_selection;
    const QString key = selectionKey(m_rows[std::size_t(row)]);
    // remove() tells whether the key was there, so one call both deselects and decides whether to
    // insert. This works on a copy, because setSelection compares the new set with the old.
    if (!selection.remove(key)) selection.insert(key);
    setSelection(std::move(selection));
}

void InputPageModel::selectAll() {
    QSet<QString> all;
    for (const auto& entry : m_rows) all.insert(selectionKey(entry));
    // For an empty model all_of is true, which gives an empty selection.
    const bool everything = std::all_of(all.begin(), all.end(), [&](const QString& key) { return m_selection.contains(key); });
    setSelection(everything ? QSet<QString>{} : all);
}

void InputPageModel::deleteSelected() {
    if (m_selection.isEmpty()) return;
    // The copy drives the loop below, since the member is emptied while the rows are still in
    // place.
    const QSet<QString> selection = m_selection;
    setSelection({});
    // From the end, one run of neighbouring rows at a time.
    for (int last = count() - 1; last >= 0;) {
        if (!selection.contains(selectionKey(m_rows[std::size_t(last)]))) {
            --last;
            continue;
        }
        // Example: rows a b c d e with b, c and e selected. Row 4 goes first, row 3 is passed
        // over, then first walks from 2 to 1 and rows 1 to 2 go together. The rows below a removed
        // run keep their numbers, so the scan can simply continue at first - 1.
        int first = last;
        while (first > 0 && selection.contains(selectionKey(m_rows[std::size_t(first - 1)]))) --first;
        beginRemoveRows({}, first, last);
        // Qt takes the last row inclusively, while erase wants one past it.
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    refreshEnds();
    emit rowsChanged();
}

void InputPageModel::reorder(int from, int to) {
    // The target is the row's final index. Moving row 1 to target 3 reports destination 4 to Qt,
    // while moving row 3 to target 1 reports 1. A row that stays put must return here, as Qt
    // refuses such a move.
    const int target = list_layout::reorderTarget(from, to, count());
    if (target < 0 || target == from) return;
    // Qt counts the destination before the move, as the list reports it.
    beginMoveRows({}, from, from, {}, target > from ? target + 1 : target);
    const Entry moved = m_rows[std::size_t(from)];
    // After the erase the list is one shorter, and target already counts in that shorter list, so
    // the insert uses it as it is.
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + target, moved);
    endMoveRows();
    refreshEnds();
    emit rowsChanged();
}

void InputPageModel::resetToOrigin() {
    setSelection({});
    // Passes a copy, so m_origin stays intact and a reset can be repeated.
    replaceRows(m_origin);
}

void InputPageModel::addOrEdit(int row, const QString& key, const QString& value) {
    // Every row outside the list appends, not only -1. Uniqueness is not checked here; uniqueError
    // answers that separately.
    if (row < 0 || row >= count()) {
        const int n = count();
        beginInsertRows({}, n, n);
        m_rows.emplace_back(key, value);
        endInsertRows();
        refreshEnds();
        emit rowsChanged();
        return;
    }
    // The first row with the edited text (key) takes the new one.
    const QString edited = m_rows[std::size_t(row)].first;
    // The search cannot come back empty, because the given row itself matches; with unique texts
    // it is the row found.
    const auto first = std::find_if(m_rows.begin(), m_rows.end(), [&](const Entry& e) { return e.first == edited; });
    const Entry replacement{key, value};
    if (*first == replacement) return;
    *first = replacement;
    const int at = int(first - m_rows.begin());
    // SelectedRole is included because a new key may enter or leave the selected set.
    emit dataChanged(index(at), index(at), {KeyRole, ValueRole, SelectedRole});
    emit rowsChanged();
}

QString InputPageModel::uniqueError(const QString& key, int row) const {
    const auto& l = AppLocalizations::current();
    const bool editing = row >= 0 && row < count();
    // While editing, a row may keep its own text: with rows a and b, editing row 1 accepts b but
    // reports a as taken.
    if (editing && key == m_rows[std::size_t(row)].first) return {};
    const bool taken = std::any_of(m_rows.begin(), m_rows.end(), [&](const Entry& e) { return e.first == key; });
    return taken ? l.existsTip(m_isMap ? l.key() : l.value()) : QString();
}

bool InputPageModel::handleBack() {
    if (!selecting()) return true;
    setSelection({});
    return false;
}

QVariant InputPageModel::result() const {
    if (m_isMap) return entries();
    return items();
}

}  // namespace vantrel
