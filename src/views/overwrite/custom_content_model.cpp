/*
 * Tracks how many custom groups and rules a profile holds and fills both lists from the profile's
 * own configuration on request. Setting the profile id rebuilds the subscriptions, and a change in
 * either count or in the parsed configuration leads back to sync(), which recomputes the three
 * published values and signals those that differ. The quick fill runs as a coroutine: it asks,
 * reads the configuration, checks its rules and writes to the database, leaving the published
 * values to sync().
 */
#include "views/overwrite/custom_content_model.h"

#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/overwrite/custom_editing.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/row_text.h"
#include "views/overwrite/rule_logic.h"

namespace vantrel {

CustomContentModel::CustomContentModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

CustomContentModel::~CustomContentModel() = default;

// The old listeners go before the data they were attached to, and the new ones are in place before
// sync() reads the first values. An id that parses to the current one changes nothing, so no list
// is subscribed twice.
void CustomContentModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    m_data.reset();
    if (m_id && m_deps.container) {
        OverwriteLists& lists = m_deps.container->overwrite;
        const auto resync = [this] { sync(); };
        m_subscriptions += lists.proxyGroupsCountProvider(*m_id).listenChanges(resync);
        m_subscriptions += lists.customRulesCountProvider(*m_id).listenChanges(resync);
        // Kept loaded while the lists and editors opened from here come and go.
        m_subscriptions += lists.proxyGroupsProvider(*m_id).listenChanges([] {});
        m_subscriptions += lists.profileCustomRulesProvider(*m_id).listenChanges([] {});
        m_data = customOverwriteData(m_deps, *m_id);
        if (m_data) m_subscriptions += m_data->configValue().listenChanges(resync);
    }
    emit profileIdChanged();
    sync();
}

void CustomContentModel::sync() {
    // -1 means that no profile is set, unlike 0, an empty list.
    int groups = -1;
    int rules = -1;
    bool fill = false;
    if (m_id && m_deps.container) {
        groups = int(m_deps.container->overwrite.proxyGroupsCountProvider(*m_id).get());
        rules = int(m_deps.container->overwrite.customRulesCountProvider(*m_id).get());
        if (m_data && m_data->configValue().get()) {
            const ClashConfig& config = *m_data->configValue().get();
            // One empty list is enough: with 0 groups, 5 rules and a configuration of 3 groups the
            // fill is offered, and accepting it replaces the 5 rules as well.
            fill = (groups == 0 && !config.proxyGroups.empty()) || (rules == 0 && !config.rules.empty());
        }
    }
    if (groups != m_groupsCount) {
        m_groupsCount = groups;
        emit groupsCountChanged();
    }
    if (rules != m_rulesCount) {
        m_rulesCount = rules;
        emit rulesCountChanged();
    }
    if (fill != m_showQuickFill) {
        m_showQuickFill = fill;
        emit showQuickFillChanged();
    }
}

void CustomContentModel::quickFill() { spawn(runQuickFill(), QStringLiteral("custom overwrite quick fill")); }

QCoro::Task<> CustomContentModel::runQuickFill() {
    if (!m_id || !m_deps.container || !m_deps.core) co_return;
    // Copied to locals because the model may be destroyed while the question is open; nothing
    // after the first co_await reads a member.
    const qint64 profileId = *m_id;
    AppContainer* container = m_deps.container;
    CoreController* core = m_deps.core;
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(AppLocalizations::current().confirmOverwriteTip());
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed question gives no value and counts as a refusal.
    if (!answer || !*answer) co_return;
    // One transaction: a configuration that cannot be read or a failed write leaves both lists as they were.
    try {
        ClashConfig config = co_await clashConfigProvider(*core, profileId);
        // The rule form refuses these too: the core cuts such a line into another rule.
        for (const Rule& rule : config.rules) {
            if (ruleConditionSplitsLine(rule.ruleAction, ruleContentText(rule))) {
                showRefusal(AppLocalizations::current().contentNoComma() + QLatin1Char('\n') + rule.rawValue());
                co_return;
            }
        }
        co_await container->database.setProfileCustomData(profileId, config.proxyGroups, config.rules);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("quick fill ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    Q_UNUSED(alive);
}

}  // namespace vantrel
