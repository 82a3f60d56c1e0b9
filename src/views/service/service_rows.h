#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The base of the service pages' list models: a `count` for the pages, and
// a row update that never resets the list, so a reload keeps the scroll
// position and the delegates of unchanged rows.
class ServiceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    // Rows that differ change, rows beyond the shorter list come or go.
    template <typename T>
    void replaceRows(std::vector<T>& rows, std::vector<T> next) {
        const int before = int(rows.size());
        const int after = int(next.size());
        const int common = std::min(before, after);
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            rows.resize(size_t(after));
            endRemoveRows();
        }
        for (int i = 0; i < common; ++i) {
            if (rows[size_t(i)] == next[size_t(i)]) continue;
            rows[size_t(i)] = std::move(next[size_t(i)]);
            emit dataChanged(index(i), index(i));
        }
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            for (int i = before; i < after; ++i) rows.push_back(std::move(next[size_t(i)]));
            endInsertRows();
        }
        if (after != before) emit countChanged();
    }
};

}  // namespace vantrel
