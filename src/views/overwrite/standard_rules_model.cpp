/*
 * Points the shared rule rows at one of two sources, a profile's added rules or the global ones,
 * and links them to the rule editor. A change of profile or of the global switch runs watch(),
 * which swaps the subscription and reloads. openEditor() hands a rule to the editor, and put()
 * stores the result after a successful submit.
 */
#include "views/overwrite/standard_rules_model.h"

#include "providers/app_container.h"
#include "views/overwrite/row_text.h"
#include "views/overwrite/rule_editor.h"

namespace vantrel {

StandardRulesModel::StandardRulesModel(QObject* parent) : RuleRowsModel(parent), m_deps(overwriteDeps()) {}

StandardRulesModel::~StandardRulesModel() = default;

void StandardRulesModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    emit profileIdChanged();
    watch();
}

void StandardRulesModel::setGlobal(bool global) {
    if (global == m_global) return;
    m_global = global;
    emit globalChanged();
    watch();
}

RuleList* StandardRulesModel::list() const {
    if (!m_deps.container) return nullptr;
    // Global wins over a profile id, which is kept for when the switch is turned off.
    if (m_global) return &m_deps.container->overwrite.globalRulesProvider();
    if (m_id) return &m_deps.container->overwrite.profileAddedRulesProvider(*m_id);
    return nullptr;
}

void StandardRulesModel::watch() {
    m_watch.reset();
    setSelection({});
    if (RuleList* rules = list()) m_watch = rules->listen([this](const auto&, const auto&) { syncFromList(); });
    // Fills the rows without waiting for a change in the list, and empties them when there is no
    // list.
    syncFromList();
}

void StandardRulesModel::openEditor(QObject* editor, const QString& id) const {
    auto* target = qobject_cast<RuleEditor*>(editor);
    if (!target) return;
    const std::optional<qint64> value = parseRowId(id);
    std::optional<Rule> rule;
    if (value)
        for (const Rule& r : m_items)
            if (r.id == *value) rule = r;
    // An id not found among the rows leaves rule empty, and the editor then starts a new rule.
    target->setRule(rule);
}

void StandardRulesModel::put(QObject* editor) {
    auto* source = qobject_cast<RuleEditor*>(editor);
    RuleList* rules = list();
    if (!source || !source->result() || !rules) return;
    rules->put(*source->result());
}

}  // namespace vantrel
