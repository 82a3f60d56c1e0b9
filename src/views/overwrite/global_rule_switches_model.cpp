/*
 * Merges two sources into one list: the global rules and the ids a profile has disabled. Listeners
 * on both call sync(), which reads the sources again and signals what differs from the state held
 * here. setOn() writes to the disabled ids and leaves the rows alone, so a switch moves when the
 * listener runs sync().
 */
#include "views/overwrite/global_rule_switches_model.h"

#include "providers/app_container.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

GlobalRuleSwitchesModel::GlobalRuleSwitchesModel(QObject* parent) : IdRowsModel<Rule>(parent), m_deps(overwriteDeps()) {
    if (m_deps.container)
        m_subscriptions += m_deps.container->overwrite.globalRulesProvider().listen([this](const auto&, const auto&) { sync(); });
    sync();
}

GlobalRuleSwitchesModel::~GlobalRuleSwitchesModel() = default;

void GlobalRuleSwitchesModel::setProfileId(const QString& id) {
    // Ids are compared after parsing. When there is no parsed value, no profile is selected,
    // nothing counts as disabled and every rule reads as on.
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    // The new watches come before the old ones go, so the global rules stay loaded.
    Subscriptions next;
    if (m_deps.container) {
        // The global rules are listened to again because next replaces the whole subscription set,
        // including the one made in the constructor.
        next += m_deps.container->overwrite.globalRulesProvider().listen([this](const auto&, const auto&) { sync(); });
        if (m_id)
            next += m_deps.container->overwrite.profileDisabledRuleIdsProvider(*m_id).listen([this](const auto&, const auto&) { sync(); });
    }
    m_subscriptions = std::move(next);
    emit profileIdChanged();
    sync();
}

void GlobalRuleSwitchesModel::sync() {
    std::vector<Rule> next;
    std::set<qint64> disabled;
    bool loading = false;
    if (m_deps.container) {
        RuleList& global = m_deps.container->overwrite.globalRulesProvider();
        next = global.get();
        loading = global.loadState() == LoadState::loading;
        if (m_id) {
            const auto& ids = m_deps.container->overwrite.profileDisabledRuleIdsProvider(*m_id).get();
            disabled.insert(ids.begin(), ids.end());
        }
    }
    // Taken before syncItems() changes the rows, so that countChanged is sent only when the number
    // differs.
    const int before = count();
    syncItems(next);
    // The disabled ids are not part of a Rule, so a flipped switch leaves the rows equal and needs
    // its own dataChanged.
    if (disabled != m_disabled) {
        // The new set is stored before any signal, since data() reads m_disabled. Going from {3,
        // 5} to {5, 8} signals rules 3 and 8 but not 5.
        const std::set<qint64> was = std::exchange(m_disabled, std::move(disabled));
        for (int i = 0; i < count(); ++i) {
            const qint64 id = m_items[std::size_t(i)].id;
            if ((was.count(id) > 0) != (m_disabled.count(id) > 0)) emit dataChanged(index(i), index(i), {OnRole});
        }
    }
    if (before != count()) emit countChanged();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

QVariant GlobalRuleSwitchesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Rule& r = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(r.id);
        case LineRole: return r.rawValue();
        case OnRole: return m_disabled.count(r.id) == 0;
        case PositionRole: return rowPositionText(index.row(), count());
        default: return {};
    }
}

QHash<int, QByteArray> GlobalRuleSwitchesModel::roleNames() const {
    return {{IdRole, "ruleId"}, {LineRole, "line"}, {OnRole, "on"}, {PositionRole, "position"}};
}

void GlobalRuleSwitchesModel::setOn(const QString& id, bool on) {
    const std::optional<qint64> value = parseRowId(id);
    if (!value || !m_id || !m_deps.container) return;
    ProfileDisabledRuleIds& disabled = m_deps.container->overwrite.profileDisabledRuleIdsProvider(*m_id);
    if (on)
        disabled.del(*value);
    else
        disabled.put(*value);
}

}  // namespace vantrel
