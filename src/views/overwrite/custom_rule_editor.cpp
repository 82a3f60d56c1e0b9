/*
 * Edits one rule as a draft and writes it to the profile's custom rules only on save. begin() sets
 * both the origin and the draft, the setters pass a modified copy to apply(), and apply() works
 * out which signals to send. The profile's shared names and configuration feed the choice lists
 * and the target check. Deleting and leaving run as coroutines that may ask first, and both hold a
 * weak pointer to m_alive to notice that the sheet was dismissed or destroyed meanwhile.
 */
#include "views/overwrite/custom_rule_editor.h"

#include <functional>

#include "common/snowflake.h"
#include "common/task.h"
#include "enum/enum_traits.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/custom_overwrite_validity.h"
#include "views/overwrite/custom_editing.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

CustomRuleEditor::CustomRuleEditor(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

CustomRuleEditor::~CustomRuleEditor() = default;

void CustomRuleEditor::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_profileId) return;
    m_profileId = value;
    m_subscriptions.clear();
    m_data.reset();
    // Groups and proxies come with the names, rule sets and sub-rules with the configuration, so
    // only the first listener also checks the target.
    if (m_profileId)
        m_data = followEditorData(m_deps, *m_profileId, m_subscriptions, [this] {
            updateValidity();
            emit choicesChanged();
        }, [this] { emit choicesChanged(); });
    emit profileIdChanged();
    emit choicesChanged();
    updateValidity();
}

void CustomRuleEditor::begin(const QString& ruleId) {
    const std::optional<qint64> value = parseRowId(ruleId);
    // An id that is not in the list falls back to this initial rule, the same as when no id is
    // given.
    Rule start = Rule::init();
    if (value && m_profileId && m_deps.container)
        for (const Rule& r : m_deps.container->overwrite.profileCustomRulesProvider(*m_profileId).get())
            if (r.id == *value) start = r;
    begin(start);
}

void CustomRuleEditor::begin(const Rule& rule) {
    const bool wasChanged = changed();
    m_origin = rule;
    apply(rule);
    // Needed besides the signal in apply(), which returns early when the draft already equals the
    // rule: a draft edited into exactly that rule would turn from changed to unchanged without a
    // signal.
    if (wasChanged != changed()) emit changedChanged();
}

// All edits of the draft pass through here. An equal copy returns at once, so setting a field to
// the value it has sends nothing; otherwise the signals go out after m_rule is replaced, so a
// listener reads the new values.
void CustomRuleEditor::apply(Rule next) {
    if (next == m_rule) return;
    const Rule before = std::exchange(m_rule, std::move(next));
    const bool wasChanged = !(before == m_origin);
    if ((before.id == -1) != (m_rule.id == -1)) emit isNewChanged();
    if (before.ruleAction != m_rule.ruleAction) emit typeChanged();
    if (before.content != m_rule.content) emit contentChanged();
    if (before.ruleTarget != m_rule.ruleTarget) emit targetChanged();
    if (before.ruleProvider != m_rule.ruleProvider) emit ruleProviderChanged();
    if (before.subRule != m_rule.subRule) emit subRuleChanged();
    if (before.noResolve != m_rule.noResolve) emit noResolveChanged();
    if (before.src != m_rule.src) emit srcChanged();
    if (before.rawValue() != m_rule.rawValue()) emit lineChanged();
    if (wasChanged != changed()) emit changedChanged();
    updateValidity();
}

void CustomRuleEditor::updateValidity() {
    const bool valid = m_data && customOverwriteTargetIsValid(m_data->get(), m_rule.ruleTarget);
    if (valid == m_targetValid) return;
    m_targetValid = valid;
    emit targetValidChanged();
}

QString CustomRuleEditor::typeName() const { return enumName(m_rule.ruleAction); }

void CustomRuleEditor::setType(const QString& storedName) {
    const std::optional<RuleAction> action = enumFromName<RuleAction>(storedName);
    if (!action) return;
    Rule next = m_rule;
    next.ruleAction = *action;
    apply(std::move(next));
}

bool CustomRuleEditor::hasParams() const { return ruleActionHasParams(m_rule.ruleAction); }

void CustomRuleEditor::setContent(const QString& v) {
    Rule next = m_rule;
    next.content = v;
    apply(std::move(next));
}
void CustomRuleEditor::setTarget(const QString& v) {
    Rule next = m_rule;
    next.ruleTarget = v;
    apply(std::move(next));
}
void CustomRuleEditor::setRuleProvider(const QString& v) {
    Rule next = m_rule;
    next.ruleProvider = v;
    apply(std::move(next));
}
void CustomRuleEditor::setSubRule(const QString& v) {
    Rule next = m_rule;
    next.subRule = v;
    apply(std::move(next));
}
void CustomRuleEditor::setNoResolve(bool v) {
    Rule next = m_rule;
    next.noResolve = v;
    apply(std::move(next));
}
void CustomRuleEditor::setSrc(bool v) {
    Rule next = m_rule;
    next.src = v;
    apply(std::move(next));
}

QVariantList CustomRuleEditor::typeOptions() const {
    const auto& l = AppLocalizations::current();
    QVariantList out;
    for (const RuleAction a : enumValues<RuleAction>())
        out << QVariantMap{{QStringLiteral("name"), enumName(a)}, {QStringLiteral("desc"), l.lookupKey(ruleActionDescKey(a))}};
    return out;
}

QVariantList CustomRuleEditor::groupTargets() const {
    QVariantList out;
    if (m_data)
        for (const ProxyGroup& g : m_data->get().proxyGroups)
            out << QVariantMap{{QStringLiteral("name"), g.name},
                               {QStringLiteral("subtitle"), groupTypeValueList()[std::size_t(g.type)]}};
    return out;
}

QVariantList CustomRuleEditor::proxyTargets() const {
    QVariantList out;
    if (m_data)
        for (const Proxy& p : m_data->get().proxies)
            out << QVariantMap{{QStringLiteral("name"), p.name}, {QStringLiteral("subtitle"), p.type}};
    return out;
}

QStringList CustomRuleEditor::ruleSets() const {
    // The configuration may be absent while the names exist; the list is empty until it comes and
    // choicesChanged() is sent.
    if (!m_data || !m_data->configValue().get()) return {};
    return toStringList(m_data->configValue().get()->ruleProviders);
}

QStringList CustomRuleEditor::subRules() const {
    if (!m_data || !m_data->configValue().get()) return {};
    return toStringList(m_data->configValue().get()->subRules);
}

// The checks stop at the first refusal, so one message is shown at a time. False also keeps the
// sheet open when exitDecision() asked for the save. The target's validity is not consulted: a
// target that the profile lacks can still be stored.
bool CustomRuleEditor::save() {
    const auto& l = AppLocalizations::current();
    if (isRuleSet() && m_rule.ruleProvider.value_or(QString()).isEmpty()) {
        showRefusal(l.proxyProvidersNotEmpty());
        return false;
    }
    if (hasContent()) {
        const QString content = m_rule.content.value_or(QString());
        if (content.isEmpty() || ruleConditionSplitsLine(m_rule.ruleAction, content)) {
            showRefusal(content.isEmpty() ? l.contentNotEmpty() : l.contentNoComma());
            return false;
        }
    }
    const bool sub = isSubRule();
    // A sub-rule type names a sub-rule where other types name a target, so a target left over from
    // an earlier type does not satisfy it.
    const std::optional<QString>& second = sub ? m_rule.subRule : m_rule.ruleTarget;
    if (!second || second->isEmpty()) {
        showRefusal(sub ? l.subRuleNotEmpty() : l.splitStrategyNotEmpty());
        return false;
    }
    if (!m_profileId || !m_deps.container) return false;
    // Working on a copy keeps the draft's own id and hidden content as they were.
    Rule stored = m_rule;
    // -1 marks a rule not stored yet; a stored rule goes back to put() under the id it has.
    if (stored.id == -1) stored.id = snowflake().id();
    // The hidden row's value is kept while editing, but a MATCH rule has no content to store.
    if (!ruleActionHasCondition(stored.ruleAction)) stored.content.reset();
    m_deps.container->overwrite.profileCustomRulesProvider(*m_profileId).put(stored);
    return true;
}

void CustomRuleEditor::deleteRule() { spawn(runDelete(), QStringLiteral("delete custom rule")); }

QCoro::Task<> CustomRuleEditor::runDelete() {
    if (isNew() || !m_profileId || !m_deps.container) co_return;
    const auto& l = AppLocalizations::current();
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(l.deleteTip(l.rule()));
    const std::optional<bool> answer = co_await std::move(asking);
    // The alive check comes first because the lines below read members of an object that may be
    // gone.
    if (!alive.lock() || !answer || !*answer) co_return;
    m_deps.container->overwrite.profileCustomRulesProvider(*m_profileId).delAll({m_rule.id});
    emit closeRequested();
}

void CustomRuleEditor::requestExit(bool fromOutside, bool deeper) {
    spawn(runExit(fromOutside, deeper), QStringLiteral("leave rule editor"));
}

QCoro::Task<> CustomRuleEditor::runExit(bool fromOutside, bool deeper) {
    std::weak_ptr<int> alive = m_alive;
    std::function<bool()> isChanged = [this] { return changed(); };
    std::function<bool()> saving = [this] { return save(); };
    auto deciding = exitDecision(fromOutside, deeper, std::move(isChanged), std::move(saving), alive);
    const bool close = co_await std::move(deciding);
    // The decision is true after a save and after dropped changes alike; the token is tested again
    // before the signal touches this object.
    if (close && alive.lock()) emit closeRequested();
}

// A new token makes the weak pointers of pending questions expire, so a late answer neither
// deletes, saves nor closes anything, while later questions take the new token.
void CustomRuleEditor::dismiss() { m_alive = std::make_shared<int>(0); }

}  // namespace vantrel
