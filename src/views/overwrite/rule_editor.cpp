/*
 * Keeps a working copy of one rule's fields, apart from the stored rule, until the user confirms.
 * setRule() loads a rule, or the defaults for a new one, and drops the earlier result and errors;
 * the setters then change single drafts and signal when a value really differs. submit() checks
 * the drafts, and if both checks pass it builds the result and emits done(), after which the
 * caller reads result(). Nothing here writes to a rule list.
 */
#include "views/overwrite/rule_editor.h"

#include <algorithm>

#include "common/snowflake.h"
#include "l10n/app_localizations.h"

namespace vantrel {

RuleEditor::RuleEditor(QObject* parent) : QObject(parent) { setRule(std::nullopt); }

void RuleEditor::setRule(const std::optional<Rule>& rule) {
    m_rule = rule;
    m_result.reset();
    if (rule) {
        // The action comes first, because hasContent() reads m_action to decide whether the
        // content is kept.
        m_action = rule->ruleAction;
        // An older MATCH row may hold a content its line never had.
        m_content = hasContent() ? rule->content.value_or(QString()) : QString();
        m_target = rule->ruleTarget.value_or(QString());
        m_noResolve = rule->noResolve;
        m_src = rule->src;
    } else {
        m_action = addedRuleActions().front();
        m_content.clear();
        // The list ends in MATCH whatever the base targets are, so front() has an entry to return.
        m_target = targetOptions().front();
        m_noResolve = false;
        m_src = false;
    }
    m_contentError.clear();
    m_targetError.clear();
    emit ruleChanged();
    emit draftChanged();
    emit errorsChanged();
}

QStringList RuleEditor::actionTexts() const {
    QStringList out;
    for (const RuleAction a : addedRuleActions()) out << ruleActionValue(a);
    return out;
}

QStringList RuleEditor::targetOptions() const {
    QStringList out;
    for (const QString& t : ruleTargetBaseTargets()) out << t;
    out << QStringLiteral("MATCH");
    return out;
}

// Gives -1 for an action outside the offered ones, as an imported rule may have;
// setActionIndex(-1) then leaves that action alone.
int RuleEditor::actionIndex() const {
    const auto actions = addedRuleActions();
    const auto it = std::find(actions.begin(), actions.end(), m_action);
    return it == actions.end() ? -1 : int(it - actions.begin());
}

void RuleEditor::setActionIndex(int index) {
    const auto actions = addedRuleActions();
    if (index < 0 || index >= int(actions.size()) || actions[std::size_t(index)] == m_action) return;
    // The content draft survives a change to an action without content; submit() leaves it out of
    // the result.
    m_action = actions[std::size_t(index)];
    emit draftChanged();
}

QString RuleEditor::actionText() const { return ruleActionValue(m_action); }

bool RuleEditor::hasParams() const { return ruleActionHasParams(m_action); }

void RuleEditor::setContent(const QString& v) {
    if (v == m_content) return;
    m_content = v;
    emit draftChanged();
}

void RuleEditor::setTarget(const QString& v) {
    if (v == m_target) return;
    m_target = v;
    emit draftChanged();
}

void RuleEditor::setNoResolve(bool v) {
    if (v == m_noResolve) return;
    m_noResolve = v;
    emit draftChanged();
}

void RuleEditor::setSrc(bool v) {
    if (v == m_src) return;
    m_src = v;
    emit draftChanged();
}

void RuleEditor::submit() {
    const auto& l = AppLocalizations::current();
    QString contentError;
    if (hasContent() && m_content.isEmpty()) contentError = l.emptyTip(l.content());
    else if (hasContent() && ruleConditionSplitsLine(m_action, m_content)) contentError = l.contentNoComma();
    const QString targetError = m_target.isEmpty() ? l.emptyTip(l.ruleTarget()) : QString();
    if (contentError != m_contentError || targetError != m_targetError) {
        m_contentError = contentError;
        m_targetError = targetError;
        emit errorsChanged();
    }
    if (!contentError.isEmpty() || !targetError.isEmpty()) return;
    Rule rule;
    if (m_rule) {
        // Starting from the loaded rule keeps its id and the fields the editor has no draft for.
        rule = *m_rule;
    } else {
        rule.id = snowflake().id();
    }
    rule.ruleAction = m_action;
    rule.content = hasContent() ? std::optional<QString>(m_content) : std::nullopt;
    rule.ruleTarget = m_target;
    rule.noResolve = m_noResolve;
    rule.src = m_src;
    m_result = rule;
    emit done();
}

}  // namespace vantrel
