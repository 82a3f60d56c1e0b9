#pragma once

#include <memory>
#include <optional>
#include <set>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/actions/core_facing_providers.h"
#include "models/proxy_group.h"
#include "state/observable.h"
#include "views/overwrite/id_rows_model.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// The profile's custom groups in their stored order, each marked when it
// names something the profile does not have.
class CustomGroupsModel : public IdRowsModel<ProxyGroup> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, TypeNameRole, IconRole, AbnormalRole, PositionRole };

    explicit CustomGroupsModel(QObject* parent = nullptr);
    ~CustomGroupsModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }

    // A drop: from the row's index to the drop position (counted before the row was taken out).
    Q_INVOKABLE void move(int from, int to);

signals:
    void profileIdChanged();
    void countChanged();
    void loadingChanged();

protected:
    qint64 idOf(const ProxyGroup& g) const override { return g.id; }
    QList<int> positionRoles() const override { return {PositionRole}; }

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    std::set<qint64> m_abnormal;
    bool m_loading = true;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
