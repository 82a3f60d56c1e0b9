#include "widgets/models/input_page_model.h"

#include <algorithm>

#include "l10n/app_localizations.h"

namespace vantrel {

InputPageModel::InputPageModel(QObject* parent) : QAbstractListModel(parent) {}

int InputPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant InputPageModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Entry& entry = m_rows[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case KeyRole: return entry.first;
        case ValueRole: return entry.second;
        case SelectedRole: return m_selection.contains(selectionKey(entry));
        case PositionRole: {
            const int n = count();
            const int i = index.row();
            if (n == 1) return QStringLiteral("startAndEnd");
            if (i == n - 1) return QStringLiteral("end");
            if (i == 0) return QStringLiteral("start");
            return QStringLiteral("middle");
        }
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
        const QVariantMap map = entry.toMap();
        rows.emplace_back(map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("value")).toString());
    }
    setRows(std::move(rows));
}

void InputPageModel::setRows(std::vector<Entry> rows) {
    m_origin = rows;
    setSelection({});
    replaceRows(std::move(rows));
}

void InputPageModel::replaceRows(std::vector<Entry> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit rowsChanged();
}

void InputPageModel::setSelection(QSet<QString> selection) {
    if (selection == m_selection) return;
    m_selection = std::move(selection);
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
    if (!selection.remove(key)) selection.insert(key);
    setSelection(std::move(selection));
}

void InputPageModel::selectAll() {
    QSet<QString> all;
    for (const auto& entry : m_rows) all.insert(selectionKey(entry));
    const bool everything = std::all_of(all.begin(), all.end(), [&](const QString& key) { return m_selection.contains(key); });
    setSelection(everything ? QSet<QString>{} : all);
}

void InputPageModel::deleteSelected() {
    std::vector<Entry> rows;
    for (const auto& entry : m_rows)
        if (!m_selection.contains(selectionKey(entry))) rows.push_back(entry);
    setSelection({});
    replaceRows(std::move(rows));
}

void InputPageModel::reorder(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to > count()) return;
    if (from < to) --to;
    if (from == to) return;
    std::vector<Entry> rows = m_rows;
    const Entry moved = rows[std::size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    replaceRows(std::move(rows));
}

void InputPageModel::resetToOrigin() {
    setSelection({});
    replaceRows(m_origin);
}

void InputPageModel::addOrEdit(int row, const QString& key, const QString& value) {
    std::vector<Entry> rows = m_rows;
    if (row < 0 || row >= count()) {
        rows.emplace_back(key, value);
    } else {
        // The first row with the edited text (key) takes the new one.
        const QString edited = m_rows[std::size_t(row)].first;
        const auto first = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.first == edited; });
        *first = {key, value};
    }
    replaceRows(std::move(rows));
}

QString InputPageModel::uniqueError(const QString& key, int row) const {
    const auto& l = AppLocalizations::current();
    const bool editing = row >= 0 && row < count();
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
