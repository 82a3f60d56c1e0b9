/*
 * Declares a list of scripts to pick from, in which the mark is derived from a stored id instead
 * of being kept in the rows; the owner passes both in through sync().
 */
#pragma once

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "models/script.h"
#include "views/overwrite/id_rows_model.h"

namespace vantrel {

// The stored scripts, each marked when it is the profile's.
class ScriptChoiceModel : public IdRowsModel<Script> {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, SelectedRole };
    using IdRowsModel<Script>::IdRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }
    void sync(const std::vector<Script>& scripts, std::optional<qint64> chosen);

signals:
    void countChanged();

protected:
    qint64 idOf(const Script& s) const override { return s.id; }

private:
    // Empty, or an id no row has, leaves the list without a mark.
    std::optional<qint64> m_chosen;
};

}  // namespace vantrel
