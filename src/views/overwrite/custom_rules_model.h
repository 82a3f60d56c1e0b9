#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "common/ordered_set.h"
#include "core/actions/core_facing_providers.h"
#include "enum/enum_traits.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"
#include "views/overwrite/rule_rows_model.h"

namespace vantrel {

// A profile's custom rules, the selection over them, and their validity
// against the profile's targets and sub-rules.
class CustomRulesModel : public RuleRowsModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)

public:
    explicit CustomRulesModel(QObject* parent = nullptr);
    ~CustomRulesModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);

signals:
    void profileIdChanged();

protected:
    RuleList* list() const override;
    // A target must be a group or proxy of the profile, a sub-rule one of its sub-rules.
    RuleStatus status(const Rule& rule) const override;
    QString typeName(const Rule& rule) const override { return enumName(rule.ruleAction); }
    QString what() const override { return QStringLiteral("custom rules"); }

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    OrderedSet<QString> m_targets;
    OrderedSet<QString> m_subRules;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
