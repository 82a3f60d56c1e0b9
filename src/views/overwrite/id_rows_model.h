/*
 * Keeps a list model in step with a freshly read vector while views keep their delegates and
 * animations for rows that survive. A subclass supplies idOf() to tell rows apart and calls
 * syncItems() with the whole new list; T needs an operator== to detect changed content. Each
 * structural step changes m_items between the matching begin and end calls, as Qt requires, so a
 * view sees a consistent list after each one.
 */
#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractListModel>
#include <QtGlobal>

namespace vantrel {

// A list model over items with ids, brought to a new list row by row:
// removals, moves and inserts, and changes only for rows whose item changed.
template <typename T>
class IdRowsModel : public QAbstractListModel {
public:
    explicit IdRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

protected:
    virtual qint64 idOf(const T& item) const = 0;
    // The roles that follow a row's place (its corners).
    virtual QList<int> positionRoles() const { return {}; }

    // With ids 1, 2, 3 becoming 3, 1, 4: row 2 is removed, 3 moves from place 1 to place 0, 1
    // already fits, and 4 is inserted at the end.
    void syncItems(const std::vector<T>& next) {
        const int countBefore = int(m_items.size());
        bool moved = false;
        // Runs backwards so that an erase does not shift rows still to be visited.
        for (int i = int(m_items.size()) - 1; i >= 0; --i) {
            const qint64 id = idOf(m_items[std::size_t(i)]);
            if (std::none_of(next.begin(), next.end(), [&](const T& n) { return idOf(n) == id; })) {
                beginRemoveRows({}, i, i);
                m_items.erase(m_items.begin() + i);
                endRemoveRows();
            }
        }
        for (std::size_t i = 0; i < next.size(); ++i) {
            const qint64 id = idOf(next[i]);
            if (i < m_items.size() && idOf(m_items[i]) == id) {
                if (!(m_items[i] == next[i])) {
                    m_items[i] = next[i];
                    emit dataChanged(index(int(i)), index(int(i)));
                }
                continue;
            }
            auto found = std::find_if(m_items.begin() + std::ptrdiff_t(i), m_items.end(), [&](const T& t) { return idOf(t) == id; });
            if (found != m_items.end()) {
                const int from = int(found - m_items.begin());
                // The row at i was just ruled out, so the match lies below it and the move goes
                // upwards; Qt refuses a move onto the row's own place.
                beginMoveRows({}, from, from, {}, int(i));
                T item = std::move(*found);
                m_items.erase(found);
                m_items.insert(m_items.begin() + std::ptrdiff_t(i), std::move(item));
                endMoveRows();
                moved = true;
                if (!(m_items[i] == next[i])) {
                    m_items[i] = next[i];
                    emit dataChanged(index(int(i)), index(int(i)));
                }
                continue;
            }
            beginInsertRows({}, int(i), int(i));
            m_items.insert(m_items.begin() + std::ptrdiff_t(i), next[i]);
            endInsertRows();
        }
        const QList<int> roles = positionRoles();
        if (!roles.isEmpty() && !m_items.empty() && (moved || countBefore != int(m_items.size())))
            emit dataChanged(index(0), index(int(m_items.size()) - 1), roles);
    }

    std::vector<T> m_items;
};

}  // namespace vantrel
