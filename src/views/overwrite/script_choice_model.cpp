/*
 * Shows scripts as rows with a mark on the chosen one; sync() brings in both the scripts and the
 * choice, and data() compares ids to find the mark.
 */
#include "views/overwrite/script_choice_model.h"

namespace vantrel {

QVariant ScriptChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Script& s = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(s.id);
        case LabelRole: return s.label;
        case SelectedRole: return m_chosen == s.id;
        default: return {};
    }
}

QHash<int, QByteArray> ScriptChoiceModel::roleNames() const {
    return {{IdRole, "scriptId"}, {LabelRole, "label"}, {SelectedRole, "selected"}};
}

void ScriptChoiceModel::sync(const std::vector<Script>& scripts, std::optional<qint64> chosen) {
    const int before = count();
    const std::optional<qint64> previous = m_chosen;
    // Set before the rows change, so a view reading new rows at once sees the right mark.
    m_chosen = chosen;
    syncItems(scripts);
    if (previous != chosen) {
        for (int i = 0; i < count(); ++i) {
            const qint64 id = m_items[std::size_t(i)].id;
            // An empty choice equals no id; from 4 to 9 the rows with those two ids are signalled.
            if (id == previous || id == chosen) emit dataChanged(index(i), index(i), {SelectedRole});
        }
    }
    if (before != count()) emit countChanged();
}

}  // namespace vantrel
