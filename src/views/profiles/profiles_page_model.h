#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "state/observable.h"
#include "views/profiles/profiles_deps.h"

namespace vantrel {

// The cards of the profiles page, row by row, and what the cards do.
class ProfilesPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool updatingAll READ updatingAll NOTIFY updatingAllChanged)
    Q_PROPERTY(QString currentProfileId READ currentProfileId NOTIFY currentProfileIdChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LabelRole,
        UrlRole,
        IsUrlRole,
        IsCurrentRole,
        UpdatingRole,
        IsServiceRole,
        SubscriptionInfoRole,
        LastUpdateTextRole,
    };

    explicit ProfilesPageModel(QObject* parent = nullptr);
    ~ProfilesPageModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    bool loading() const { return m_loading; }
    bool updatingAll() const { return m_updatingAll; }
    QString currentProfileId() const;

    Q_INVOKABLE void setCurrent(const QString& id);
    Q_INVOKABLE void updateAll();
    Q_INVOKABLE void updateProfile(const QString& id);
    Q_INVOKABLE void copyLink(const QString& id);
    Q_INVOKABLE void exportFile(const QString& id);
    Q_INVOKABLE void deleteProfile(const QString& id);
    Q_INVOKABLE void logout();
    // Where the page was scrolled to, kept under "profiles" while the app
    // runs, so the page opens again where it was left.
    Q_INVOKABLE double storedOffset() const;
    Q_INVOKABLE void storeOffset(double offset);

    // The update-all run; its failures, if any, in one dialog.
    QCoro::Task<> runUpdateAll();
    // One card's update: the service's profile through its mirrors, any
    // other through its own URL. False after a failure was shown.
    QCoro::Task<bool> runUpdateProfile(qint64 id);
    QCoro::Task<bool> runExport(qint64 id);
    QCoro::Task<> runDelete(qint64 id);

signals:
    void countChanged();
    void loadingChanged();
    void updatingAllChanged();
    void currentProfileIdChanged();

private:
    struct Row {
        Profile profile;
        bool updating = false;
        bool service = false;
        Subscription updatingWatch;
    };
    void sync();
    Row makeRow(const Profile& profile);
    void setUpdating(qint64 id, bool value);
    std::optional<Profile> profile(qint64 id) const;

    ProfilesDeps m_deps;
    std::vector<Row> m_rows;
    bool m_loading = false;
    bool m_updatingAll = false;
    std::optional<qint64> m_current;
    QTimer m_tick;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
