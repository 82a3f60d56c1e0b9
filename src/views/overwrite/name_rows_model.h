/*
 * Updates a list model whose rows are recognised by name and place, with at most one removal and
 * one insertion. setRows() measures the unchanged names at both ends, replaces the run between
 * them, then compares whole rows for other differences.
 */
#pragma once

#include <cstddef>
#include <vector>

#include <QAbstractListModel>

namespace vantrel {

// Rows of names that change by their place: a changed run of rows is
// removed and inserted, rows that stay keep their place.
template <typename Row>
class NameRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

protected:
    // From a, b, c, d to a, x, d: head and tail are both 1, so rows 1 to 2 leave and x enters at
    // 1.
    void setRows(std::vector<Row> next) {
        const std::size_t oldSize = m_rows.size();
        const std::size_t newSize = next.size();
        std::size_t head = 0;
        while (head < oldSize && head < newSize && m_rows[head].name == next[head].name) ++head;
        std::size_t tail = 0;
        // Rows already in the head are not counted again: for a, a becoming a, head is 1, tail
        // stays 0 and one row is removed.
        while (tail < oldSize - head && tail < newSize - head &&
               m_rows[oldSize - 1 - tail].name == next[newSize - 1 - tail].name)
            ++tail;
        if (oldSize - head - tail > 0) {
            beginRemoveRows({}, int(head), int(oldSize - tail - 1));
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(head), m_rows.begin() + std::ptrdiff_t(oldSize - tail));
            endRemoveRows();
        }
        if (newSize - head - tail > 0) {
            beginInsertRows({}, int(head), int(newSize - tail - 1));
            m_rows.insert(m_rows.begin() + std::ptrdiff_t(head), next.begin() + std::ptrdiff_t(head),
                          next.begin() + std::ptrdiff_t(newSize - tail));
            endInsertRows();
        }
        // Both lists now have the same length and names, so only the remaining fields can differ.
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i] == next[i]) continue;
            m_rows[i] = next[i];
            emit QAbstractListModel::dataChanged(index(int(i)), index(int(i)));
        }
    }

    std::vector<Row> m_rows;
};

}  // namespace vantrel
