#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "models/external_provider.h"
#include "state/observable.h"

namespace vantrel {

// The providers sheet: proxy providers, then rule providers, row by row, and
// what their chips and the sheet's sync action do.
class ProvidersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ProviderTypeRole,  // "Proxy" or "Rule"
        DescriptionRole,
        SubscriptionInfoRole,
        IsHttpRole,
        UpdatingRole,
    };

    explicit ProvidersModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    // The sheet's sync action: every provider, failures in one dialog.
    Q_INVOKABLE void updateAll();
    // A row's Sync chip; nothing while that provider is updating.
    Q_INVOKABLE void updateProvider(const QString& name);
    // A row's Upload chip: the provider's content from a file.
    Q_INVOKABLE void sideLoad(const QString& name);

    QCoro::Task<> runUpdateAll();
    QCoro::Task<> runUpdateProvider(QString name);
    QCoro::Task<> runSideLoad(QString name);

    // For tests: what "now" is for the relative times.
    void setClock(std::function<QDateTime()> clock);

signals:
    void countChanged();

private:
    struct Row {
        ExternalProvider provider;
        bool updating = false;
        Subscription updatingWatch;
    };
    void sync();
    Row makeRow(const ExternalProvider& provider);
    void setUpdating(const QString& name, bool value);
    std::optional<ExternalProvider> provider(const QString& name) const;

    std::vector<Row> m_rows;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QTimer m_tick;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
