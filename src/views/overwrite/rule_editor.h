/*
 * Declares the state behind a rule form for QML: drafts that are bound both ways, the options to
 * choose from, and an error text for each of the two checked fields. Changes are grouped into
 * three notifications, so one draftChanged() makes the bindings of all drafts read again, which
 * matters since changing the action can also change hasContent and hasParams. The order of use is
 * setRule(), edits, submit(), and after done() a read of result().
 */
#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/rule.h"

namespace vantrel {

// The add-or-edit dialog's drafts. It stores nothing: `submit()` checks the
// fields and, when they are sound, makes `result()` and says `done`. A stored
// MATCH rule (imported) can be edited here: it takes no content.
class RuleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY ruleChanged)
    Q_PROPERTY(QStringList actionTexts READ actionTexts CONSTANT)
    Q_PROPERTY(QStringList targetOptions READ targetOptions CONSTANT)
    Q_PROPERTY(int actionIndex READ actionIndex WRITE setActionIndex NOTIFY draftChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY draftChanged)
    Q_PROPERTY(bool hasParams READ hasParams NOTIFY draftChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY draftChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY draftChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY draftChanged)
    Q_PROPERTY(bool noResolve READ noResolve WRITE setNoResolve NOTIFY draftChanged)
    Q_PROPERTY(bool src READ src WRITE setSrc NOTIFY draftChanged)
    Q_PROPERTY(QString contentError READ contentError NOTIFY errorsChanged)
    Q_PROPERTY(QString targetError READ targetError NOTIFY errorsChanged)

public:
    explicit RuleEditor(QObject* parent = nullptr);

    void setRule(const std::optional<Rule>& rule);
    bool isEdit() const { return m_rule.has_value(); }
    QStringList actionTexts() const;
    QStringList targetOptions() const;
    int actionIndex() const;
    void setActionIndex(int index);
    QString actionText() const;
    bool hasParams() const;
    bool hasContent() const { return ruleActionHasCondition(m_action); }
    QString content() const { return m_content; }
    void setContent(const QString& v);
    QString target() const { return m_target; }
    void setTarget(const QString& v);
    bool noResolve() const { return m_noResolve; }
    void setNoResolve(bool v);
    bool src() const { return m_src; }
    void setSrc(bool v);
    QString contentError() const { return m_contentError; }
    QString targetError() const { return m_targetError; }
    // Empty after setRule() until a submit() passes. The reference is to the member, so copy it to
    // keep it past the next setRule().
    const std::optional<Rule>& result() const { return m_result; }

    Q_INVOKABLE void submit();

signals:
    void ruleChanged();
    void draftChanged();
    void errorsChanged();
    void done();

private:
    // The rule as loaded, left untouched by the setters; submit() copies it so that an edit keeps
    // the id.
    std::optional<Rule> m_rule;
    // The constructor replaces this value through setRule(), with the first of the offered
    // actions.
    RuleAction m_action = RuleAction::DOMAIN;
    QString m_content, m_target;
    bool m_noResolve = false, m_src = false;
    QString m_contentError, m_targetError;
    std::optional<Rule> m_result;
};

}  // namespace vantrel
