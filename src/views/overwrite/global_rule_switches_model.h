/*
 * A list model for QML in which the rows come from the rules and the switch state is kept beside
 * them as a set of disabled ids. Setting profileId picks whose ids are read, and sync() brings
 * rows, switches and the loading flag up to date together.
 */
#pragma once

#include <optional>
#include <set>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/rule.h"
#include "state/observable.h"
#include "views/overwrite/id_rows_model.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// The global added rules, each with its switch for one profile.
class GlobalRuleSwitchesModel : public IdRowsModel<Rule> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LineRole, OnRole, PositionRole };

    explicit GlobalRuleSwitchesModel(QObject* parent = nullptr);
    ~GlobalRuleSwitchesModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }

    // Off writes a disabled link for this profile; on removes it.
    Q_INVOKABLE void setOn(const QString& id, bool on);

signals:
    void profileIdChanged();
    void countChanged();
    void loadingChanged();

protected:
    qint64 idOf(const Rule& r) const override { return r.id; }
    // The position text comes from the row number and the count, so it can change while the Rule
    // itself stays equal.
    QList<int> positionRoles() const override { return {PositionRole}; }

private:
    void sync();

    OverwriteDeps m_deps;
    // Empty means no profile: profileId() then returns an empty string and setOn() does nothing.
    std::optional<qint64> m_id;
    bool m_loading = true;
    // The ids as of the last sync(), kept to find which switches changed.
    std::set<qint64> m_disabled;
    // Declared last so it is destroyed first: the handlers capture this and use the members above.
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
