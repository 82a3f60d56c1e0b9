#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/actions/core_facing_providers.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// What the custom mode shows under the mode cards: the two list sizes and the
// quick fill from the profile's own groups and rules.
class CustomContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int groupsCount READ groupsCount NOTIFY groupsCountChanged)
    Q_PROPERTY(int rulesCount READ rulesCount NOTIFY rulesCountChanged)
    Q_PROPERTY(bool showQuickFill READ showQuickFill NOTIFY showQuickFillChanged)

public:
    explicit CustomContentModel(QObject* parent = nullptr);
    ~CustomContentModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int groupsCount() const { return m_groupsCount; }
    int rulesCount() const { return m_rulesCount; }
    bool showQuickFill() const { return m_showQuickFill; }

    // Asks, then replaces both custom lists by the profile's own; refused,
    // writing nothing, when a rule's content holds a comma.
    Q_INVOKABLE void quickFill();
    QCoro::Task<> runQuickFill();

signals:
    void profileIdChanged();
    void groupsCountChanged();
    void rulesCountChanged();
    void showQuickFillChanged();

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    int m_groupsCount = -1;
    int m_rulesCount = -1;
    bool m_showQuickFill = false;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
