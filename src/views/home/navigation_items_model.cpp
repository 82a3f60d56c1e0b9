/*
 * Presents the navigation entries as a flat list and turns each new list into row removals,
 * insertions and updates in place of a model reset. Entries are matched by label, so labels should
 * be unique within a list. QML reads them through the roles, or by label and row with indexOf and
 * labelAt.
 */
#include "views/home/navigation_items_model.h"

#include <algorithm>

namespace vantrel {

int NavigationItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant NavigationItemsModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid or out-of-range indexes before the row is used on the vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const NavigationItem& item = m_items[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case LabelRole: return enumName(item.label);
        case IconRole: return item.icon;
        case SourceRole: return item.builder;
        case KeepRole: return item.keep;
        case DescriptionRole: return item.description.value_or(QString());
        default: return {};
    }
}

QHash<int, QByteArray> NavigationItemsModel::roleNames() const {
    return {{LabelRole, "label"}, {IconRole, "icon"}, {SourceRole, "source"}, {KeepRole, "keep"},
            {DescriptionRole, "description"}};
}

int NavigationItemsModel::indexOf(const QString& label) const {
    for (int i = 0; i < count(); ++i)
        if (enumName(m_items[std::size_t(i)].label) == label) return i;
    return -1;
}

QString NavigationItemsModel::labelAt(int row) const {
    // The range check also takes the -1 of a failed indexOf, giving an empty string.
    return row >= 0 && row < count() ? enumName(m_items[std::size_t(row)].label) : QString();
}

void NavigationItemsModel::setItems(const std::vector<NavigationItem>& items) {
    // Kept so that countChanged is sent at most once, after all the row changes.
    const int before = count();
    // Rows whose page is gone go first, then the new ones come in at their places.
    for (int i = count() - 1; i >= 0; --i) {
        // Going backwards, a removal doesn't shift the rows still to be visited.
        const auto& old = m_items[std::size_t(i)];
        const bool kept = std::any_of(items.begin(), items.end(), [&](const NavigationItem& n) { return n.label == old.label; });
        if (kept) continue;
        beginRemoveRows({}, i, i);
        m_items.erase(m_items.begin() + i);
        endRemoveRows();
    }
    // After step i, rows 0 to i equal the new list's. From A, B, C to A, C, D: B has gone above, A
    // and C match, and D is inserted at row 2.
    for (int i = 0; i < int(items.size()); ++i) {
        const NavigationItem& item = items[std::size_t(i)];
        if (i < count() && m_items[std::size_t(i)].label == item.label) {
            // Same page with other details: updated in place, so the row survives.
            if (!(m_items[std::size_t(i)] == item)) {
                m_items[std::size_t(i)] = item;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_items.insert(m_items.begin() + i, item);
        endInsertRows();
    }
    // Anything left over past the new list (an order change) goes.
    if (count() > int(items.size())) {
        // From A, B to B, A: B is inserted at row 0, A matches at row 1, and the old B left at row
        // 2 is removed here.
        beginRemoveRows({}, int(items.size()), count() - 1);
        m_items.resize(items.size());
        endRemoveRows();
    }
    if (count() != before) emit countChanged();
}

}  // namespace vantrel
