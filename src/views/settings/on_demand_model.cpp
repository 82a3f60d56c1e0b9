/*
 * Shows a stored list of Wi-Fi names as rows and turns add, edit, delete and reorder into a
 * complete new list written to the settings store. These actions do not touch the rows themselves:
 * the store's listener hands the new list to follow, which works out the row removals, moves and
 * inserts that lead to it. The selection is held by name in the model alone and is pruned whenever
 * the list changes.
 */
#include "views/settings/on_demand_model.h"

#include <QHash>

#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace ondemand {

namespace {
const QString kSsid = QStringLiteral("SSID");
}  // namespace

QString validate(const QStringList& names, const QString& text, const std::optional<QString>& oldName) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.emptyTip(kSsid).trimmed();
    // An empty optional is unequal to every string, so an add refuses any listed name, while an
    // edit may keep its own. With Home and Office listed, submitting Home is refused for an add or
    // for an edit of Office, but passes for an edit of Home.
    if (names.contains(text) && text != oldName) return l.existsTip(kSsid).trimmed();
    return QString();
}

std::optional<QStringList> submitted(const QStringList& names, const QString& text, const std::optional<QString>& oldName) {
    // Only an edit can match here, since an add has no old name to equal the text.
    if (text == oldName) return std::nullopt;
    QStringList next;
    // With names A, B, A, C, old name A and text D, this loop gives A, B, C, the removal leaves B,
    // C, and the result is B, C, D.
    for (const QString& name : names)
        if (!next.contains(name)) next << name;
    if (oldName) next.removeAll(*oldName);
    // Taking out the text before appending it keeps the list free of duplicates even when the
    // caller did not validate.
    next.removeAll(text);
    next << text;
    return next;
}

QStringList reordered(const QStringList& names, int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= names.size()) return names;
    // Taking the row out shifts the gaps after it down by one. In A, B, C, D, dropping row 0 at
    // gap 3 becomes a move to 2 and gives B, C, A, D.
    if (oldIndex < newIndex) --newIndex;
    // The check above guarantees at least one name, so the upper bound is never below the lower
    // one, which std::clamp requires.
    newIndex = std::clamp(newIndex, 0, int(names.size()) - 1);
    QStringList next = names;
    next.move(oldIndex, newIndex);
    return next;
}

}  // namespace ondemand

namespace {
SettingsProviders* onDemandSettings() {
    return globalState().hasContainer() ? &globalState().container().settings : nullptr;
}
}  // namespace

OnDemandModel::OnDemandModel(QObject* parent) : QAbstractListModel(parent) {
    SettingsProviders* s = onDemandSettings();
    if (!s) return;
    // Filled without row signals, as no view can be attached during construction.
    m_names = s->excludeSSIDsProvider();
    m_subscription = s->excludeSSIDsProvider.listen([this](const QStringList&, const QStringList& next) { follow(next); });
    Cell<bool>& denied = globalState().container().app.wifiNameDeniedProvider;
    m_wifiNameDenied = denied();
    m_deniedSubscription = denied.listen([this](bool, bool next) {
        if (next == m_wifiNameDenied) return;
        m_wifiNameDenied = next;
        emit wifiNameDeniedChanged();
    });
}

int OnDemandModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

QString OnDemandModel::positionOf(int row) const {
    const int last = int(m_names.size()) - 1;
    // A single row is both first and last, so this case has to be tested before the two that
    // follow.
    if (row == 0 && last == 0) return QStringLiteral("startAndEnd");
    if (row == 0) return QStringLiteral("start");
    if (row == last) return QStringLiteral("end");
    return QStringLiteral("middle");
}

QVariant OnDemandModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_names.size()) return {};
    const QString& name = m_names[index.row()];
    switch (role) {
        case NameRole: return name;
        case SelectedRole: return m_selected.contains(name);
        case PositionRole: return positionOf(index.row());
        default: return {};
    }
}

QHash<int, QByteArray> OnDemandModel::roleNames() const {
    return {{NameRole, "name"}, {SelectedRole, "selected"}, {PositionRole, "position"}};
}

// Row by row to the stored list: names gone are removed, then each place is
// filled by a move from further down or an insert.
void OnDemandModel::follow(const QStringList& next) {
    const int before = count();
    QHash<QString, int> wanted;
    // Occurrences are counted, not just presence, so a stored list with repeated names is followed
    // correctly too.
    for (const QString& name : next) ++wanted[name];
    // Going from the bottom means a removal does not shift the rows still to be visited.
    for (int row = int(m_names.size()) - 1; row >= 0; --row) {
        // Walking up keeps the first occurrences of names listed fewer times now.
        int kept = 0;
        // Counts this name in rows 0 to row, itself included. For rows A, B, A and a new list of
        // just A, row 2 counts 2 against 1 wanted and goes, B counts 1 against 0 and goes, and row
        // 0 stays.
        for (int i = 0; i <= row; ++i) kept += m_names[i] == m_names[row];
        if (kept <= wanted.value(m_names[row])) continue;
        beginRemoveRows({}, row, row);
        m_names.removeAt(row);
        endRemoveRows();
    }
    // After step i, rows 0 to i equal the new list. From B, C to C, A, B: step 0 moves C up to
    // give C, B, step 1 inserts A, and step 2 already matches.
    for (int i = 0; i < next.size(); ++i) {
        if (i < m_names.size() && m_names[i] == next[i]) continue;
        int from = -1;
        for (int j = i + 1; j < m_names.size(); ++j)
            if (m_names[j] == next[i]) {
                from = j;
                break;
            }
        if (from >= 0) {
            // The source is below the target, so the destination is simply i; only a downward move
            // would need the index one past the final row. The call has to precede the change to
            // m_names, as with the inserts and removals.
            beginMoveRows({}, from, from, {}, i);
            m_names.move(from, i);
            endMoveRows();
        } else {
            beginInsertRows({}, i, i);
            m_names.insert(i, next[i]);
            endInsertRows();
        }
    }
    if (m_names.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(m_names.size()) - 1);
        m_names.erase(m_names.begin() + next.size(), m_names.end());
        endRemoveRows();
    }
    // Corners follow the place in the list.
    if (!m_names.isEmpty()) emit dataChanged(index(0), index(count() - 1), {PositionRole});
    // The selection goes by name, so a moved row stays selected, while a deleted or renamed one
    // drops out.
    QSet<QString> selected;
    for (const QString& name : std::as_const(m_selected))
        if (m_names.contains(name)) selected.insert(name);
    setSelected(selected);
    if (count() != before) emit countChanged();
}

void OnDemandModel::write(const QStringList& next) {
    if (SettingsProviders* s = onDemandSettings()) s->excludeSSIDsProvider.set(next);
}

void OnDemandModel::setSelected(const QSet<QString>& selected) {
    if (selected == m_selected) return;
    // The old set is kept to find the rows whose state flipped. The member is replaced before any
    // signal, because views answer dataChanged by reading data again.
    const QSet<QString> before = m_selected;
    m_selected = selected;
    for (int row = 0; row < count(); ++row)
        if (before.contains(m_names[row]) != m_selected.contains(m_names[row]))
            emit dataChanged(index(row), index(row), {SelectedRole});
    emit selectionChanged();
}

QString OnDemandModel::validate(const QString& text, const QString& oldName, bool editing) const {
    // The flag, not an empty old name, decides between add and edit.
    return ondemand::validate(m_names, text, editing ? std::optional(oldName) : std::nullopt);
}

void OnDemandModel::submit(const QString& text, const QString& oldName, bool editing) {
    // The dialog checks as the user types; a text that skipped it writes nothing.
    if (text.size() > ondemand::kMaxNameLength || !validate(text, oldName, editing).isEmpty()) return;
    const auto next = ondemand::submitted(m_names, text, editing ? std::optional(oldName) : std::nullopt);
    if (next) write(*next);
}

void OnDemandModel::toggle(int row) {
    if (row < 0 || row >= count()) return;
    QSet<QString> selected = m_selected;
    // remove returns false when the name was not in the set, and then it is inserted instead.
    if (!selected.remove(m_names[row])) selected.insert(m_names[row]);
    setSelected(selected);
}

void OnDemandModel::selectAll() {
    const QSet<QString> all(m_names.begin(), m_names.end());
    // When every name is already selected, a second call clears the selection.
    setSelected(m_selected == all ? QSet<QString>{} : all);
}

void OnDemandModel::deleteSelected() {
    if (m_selected.isEmpty()) return;
    QStringList next;
    for (const QString& name : std::as_const(m_names))
        if (!m_selected.contains(name)) next << name;
    write(next);
    // Follow may already have pruned these names during the write; setSelected then finds no
    // difference and emits nothing.
    setSelected({});
}

// An out-of-range old index gives the list back unchanged, and that same list is written.
void OnDemandModel::reorder(int oldIndex, int newIndex) { write(ondemand::reordered(m_names, oldIndex, newIndex)); }

}  // namespace vantrel
