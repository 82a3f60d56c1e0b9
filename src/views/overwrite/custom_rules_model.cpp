/*
 * Lists one profile's custom rules and marks those whose target or sub-rule the profile lacks.
 * Setting the profile swaps the subscriptions and the shared names data, and a later change of the
 * rules or the names ends in sync(). That first re-marks the current rows against the new names,
 * then takes over the rule list.
 */
#include "views/overwrite/custom_rules_model.h"

#include "providers/app_container.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

CustomRulesModel::CustomRulesModel(QObject* parent) : RuleRowsModel(parent), m_deps(overwriteDeps()) {}

CustomRulesModel::~CustomRulesModel() = default;

void CustomRulesModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    m_data.reset();
    // The selection belongs to the old profile's rules, so it goes before the new list is read.
    setSelection({});
    if (m_id && m_deps.container) {
        m_subscriptions += m_deps.container->overwrite.profileCustomRulesProvider(*m_id).listenChanges([this] { sync(); });
        m_data = customOverwriteData(m_deps, *m_id);
        if (m_data) m_subscriptions += m_data->listenChanges([this] { sync(); });
    }
    emit profileIdChanged();
    sync();
}

RuleList* CustomRulesModel::list() const {
    if (!m_id || !m_deps.container) return nullptr;
    return &m_deps.container->overwrite.profileCustomRulesProvider(*m_id);
}

RuleStatus CustomRulesModel::status(const Rule& rule) const {
    // True means the rule is at fault. A SUB_RULE is judged by its sub-rule alone, so a target
    // left over from another type does not mark it.
    const auto check = [this](const Rule& r) {
        if (r.ruleAction == RuleAction::SUB_RULE) return !r.subRule || !m_subRules.contains(*r.subRule);
        return !r.ruleTarget || !m_targets.contains(*r.ruleTarget);
    };
    return ruleStatus(rule, false, check);
}

void CustomRulesModel::sync() {
    const OrderedSet<QString> targets = m_data ? m_data->get().ruleTargets : OrderedSet<QString>{};
    const OrderedSet<QString> subRules = m_data ? m_data->get().subRules : OrderedSet<QString>{};
    // New names can change the marks of rows that are otherwise the same.
    if (!(targets == m_targets) || !(subRules == m_subRules)) {
        // The old marks are taken before the name sets are replaced and before syncFromList() can
        // move rows, so both sides of the comparison speak of the same row.
        std::vector<RuleStatus> before;
        for (const Rule& r : m_items) before.push_back(status(r));
        m_targets = targets;
        m_subRules = subRules;
        for (int i = 0; i < count(); ++i)
            if (!(before[std::size_t(i)] == status(m_items[std::size_t(i)])))
                emit dataChanged(index(i), index(i), {InvalidRole, ToneRole});
    }
    syncFromList();
}

}  // namespace vantrel
