#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/actions/core_facing_providers.h"
#include "models/rule.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// The working copy of one custom rule while its sheet is open, with what its
// pickers offer. Only `save()` writes.
class CustomRuleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY isNewChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY typeChanged)
    Q_PROPERTY(bool hasParams READ hasParams NOTIFY typeChanged)
    Q_PROPERTY(bool isRuleSet READ isRuleSet NOTIFY typeChanged)
    Q_PROPERTY(bool isSubRule READ isSubRule NOTIFY typeChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY typeChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool targetValid READ targetValid NOTIFY targetValidChanged)
    Q_PROPERTY(QString ruleProvider READ ruleProvider WRITE setRuleProvider NOTIFY ruleProviderChanged)
    Q_PROPERTY(QString subRule READ subRule WRITE setSubRule NOTIFY subRuleChanged)
    Q_PROPERTY(bool noResolve READ noResolve WRITE setNoResolve NOTIFY noResolveChanged)
    Q_PROPERTY(bool src READ src WRITE setSrc NOTIFY srcChanged)
    Q_PROPERTY(QString line READ line NOTIFY lineChanged)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QVariantList groupTargets READ groupTargets NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList proxyTargets READ proxyTargets NOTIFY choicesChanged)
    Q_PROPERTY(QStringList ruleSets READ ruleSets NOTIFY choicesChanged)
    Q_PROPERTY(QStringList subRules READ subRules NOTIFY choicesChanged)

public:
    explicit CustomRuleEditor(QObject* parent = nullptr);
    ~CustomRuleEditor() override;

    QString profileId() const { return m_profileId ? QString::number(*m_profileId) : QString(); }
    void setProfileId(const QString& id);
    // Starts on the stored rule of that id, or on a new rule without one.
    Q_INVOKABLE void begin(const QString& ruleId);
    void begin(const Rule& rule);

    const Rule& rule() const { return m_rule; }
    bool isNew() const { return m_rule.id == -1; }
    bool changed() const { return !(m_rule == m_origin); }
    QString typeName() const;
    Q_INVOKABLE void setType(const QString& storedName);
    bool hasParams() const;
    bool isRuleSet() const { return m_rule.ruleAction == RuleAction::RULE_SET; }
    bool isSubRule() const { return m_rule.ruleAction == RuleAction::SUB_RULE; }
    // The type's line has a typed condition: not RULE-SET (its set is picked) nor MATCH (none).
    bool hasContent() const { return !isRuleSet() && ruleActionHasCondition(m_rule.ruleAction); }
    QString content() const { return m_rule.content.value_or(QString()); }
    void setContent(const QString& v);
    QString target() const { return m_rule.ruleTarget.value_or(QString()); }
    void setTarget(const QString& v);
    bool targetValid() const { return m_targetValid; }
    QString ruleProvider() const { return m_rule.ruleProvider.value_or(QString()); }
    void setRuleProvider(const QString& v);
    QString subRule() const { return m_rule.subRule.value_or(QString()); }
    void setSubRule(const QString& v);
    bool noResolve() const { return m_rule.noResolve; }
    void setNoResolve(bool v);
    bool src() const { return m_rule.src; }
    void setSrc(bool v);
    QString line() const { return m_rule.rawValue(); }
    QVariantList typeOptions() const;
    QVariantList groupTargets() const;
    QVariantList proxyTargets() const;
    QStringList ruleSets() const;
    QStringList subRules() const;

    // Checks the values the type needs (content, or rule set, and target, or
    // sub-rule; a content that would split the line is refused), then stores
    // the rule; false, with the reason shown, when refused.
    Q_INVOKABLE bool save();
    // A stored rule only: asks, then deletes it and closes the sheet.
    Q_INVOKABLE void deleteRule();
    QCoro::Task<> runDelete();
    Q_INVOKABLE void requestExit(bool fromOutside, bool deeper);
    QCoro::Task<> runExit(bool fromOutside, bool deeper);
    Q_INVOKABLE void dismiss();

signals:
    void profileIdChanged();
    void isNewChanged();
    void changedChanged();
    void typeChanged();
    void contentChanged();
    void targetChanged();
    void targetValidChanged();
    void ruleProviderChanged();
    void subRuleChanged();
    void noResolveChanged();
    void srcChanged();
    void lineChanged();
    void choicesChanged();
    void closeRequested();

private:
    void apply(Rule next);
    void updateValidity();

    OverwriteDeps m_deps;
    std::optional<qint64> m_profileId;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    Rule m_rule = Rule::init();
    Rule m_origin = Rule::init();
    bool m_targetValid = true;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
