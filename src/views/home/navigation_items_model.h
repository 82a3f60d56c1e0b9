#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "models/shell_states.h"

namespace vantrel {

// The navigation entries a layout shows. Entries that stay keep their rows
// when others come or go, so the pages behind them keep their state.
class NavigationItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, IconRole, SourceRole, KeepRole, DescriptionRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    Q_INVOKABLE int indexOf(const QString& label) const;
    Q_INVOKABLE QString labelAt(int row) const;
    void setItems(const std::vector<NavigationItem>& items);

signals:
    void countChanged();

private:
    std::vector<NavigationItem> m_items;
};

}  // namespace vantrel
