#include "views/overwrite/overwrite_views.h"

#include "common/log.h"
#include "common/snowflake.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/overwrite/row_text.h"
#include "views/overwrite/rule_logic.h"

void qml_register_types_Vantrel_Overwrite();

namespace vantrel {

namespace {

std::optional<OverwriteDeps>& installedDeps() {
    static std::optional<OverwriteDeps> deps;
    return deps;
}

QString toneText(RuleTone tone) {
    switch (tone) {
        case RuleTone::direct: return QStringLiteral("direct");
        case RuleTone::reject: return QStringLiteral("reject");
        case RuleTone::valid: return QStringLiteral("valid");
        case RuleTone::invalid: return QStringLiteral("invalid");
    }
    return {};
}

}  // namespace

OverwriteDeps overwriteDeps() {
    if (installedDeps()) return *installedDeps();
    OverwriteDeps deps;
    if (globalState().hasContainer()) deps.container = &globalState().container();
    try {
        AppActions* actions = &appActions();
        deps.autoApply = [actions] { actions->setupAction().autoApplyProfile(); };
        deps.core = &actions->context().core;
    } catch (const std::exception&) {
        // Pictures and tests without the app's actions apply nothing.
    }
    return deps;
}

void setOverwriteDeps(std::optional<OverwriteDeps> deps) { installedDeps() = std::move(deps); }

// ---- ScriptChoiceModel ------------------------------------------------------------

QVariant ScriptChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Script& s = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(s.id);
        case LabelRole: return s.label;
        case SelectedRole: return m_chosen == s.id;
        default: return {};
    }
}

QHash<int, QByteArray> ScriptChoiceModel::roleNames() const {
    return {{IdRole, "scriptId"}, {LabelRole, "label"}, {SelectedRole, "selected"}};
}

void ScriptChoiceModel::sync(const std::vector<Script>& scripts, std::optional<qint64> chosen) {
    const int before = count();
    const std::optional<qint64> previous = m_chosen;
    m_chosen = chosen;
    syncItems(scripts);
    if (previous != chosen) {
        for (int i = 0; i < count(); ++i) {
            const qint64 id = m_items[std::size_t(i)].id;
            if (id == previous || id == chosen) emit dataChanged(index(i), index(i), {SelectedRole});
        }
    }
    if (before != count()) emit countChanged();
}

// ---- OverwritePageModel -----------------------------------------------------------

OverwritePageModel::OverwritePageModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {
    if (m_deps.container) {
        AppContainer& c = *m_deps.container;
        m_subscriptions += c.profiles.listen([this](const auto&, const auto&) { sync(); });
        m_subscriptions += c.overwrite.scriptsProvider().listen([this](const auto&, const auto&) { sync(); });
    }
}

OverwritePageModel::~OverwritePageModel() {
    // Leaving the page hands the current profile over again; the core is
    // reconfigured only when its configuration changed.
    if (m_id && m_deps.autoApply) m_deps.autoApply();
}

void OverwritePageModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    emit profileIdChanged();
    sync();
}

void OverwritePageModel::sync() {
    std::optional<Profile> next;
    if (m_id && m_deps.container) next = getProfile(m_deps.container->profiles.get(), *m_id);
    const std::optional<Profile> before = m_profile;
    m_profile = next;
    if (before.has_value() != next.has_value()) emit existsChanged();
    const auto typeOf = [](const std::optional<Profile>& p) { return p ? p->overwriteType : OverwriteType::standard; };
    const auto scriptOf = [](const std::optional<Profile>& p) { return p ? p->scriptId : std::nullopt; };
    if (typeOf(before) != typeOf(next)) emit overwriteTypeChanged();
    if (scriptOf(before) != scriptOf(next)) emit scriptIdChanged();
    const std::vector<Script> scripts =
        m_deps.container ? m_deps.container->overwrite.scriptsProvider().get() : std::vector<Script>{};
    m_scripts.sync(scripts, scriptOf(next));
}

QString OverwritePageModel::overwriteType() const {
    return enumText(m_profile ? m_profile->overwriteType : OverwriteType::standard);
}

QString OverwritePageModel::typeDesc() const {
    return overwriteTypeDesc(m_profile ? m_profile->overwriteType : OverwriteType::standard);
}

QString OverwritePageModel::scriptId() const {
    return m_profile && m_profile->scriptId ? QString::number(*m_profile->scriptId) : QString();
}

void OverwritePageModel::setType(const QString& type) {
    const std::optional<OverwriteType> value = enumFromTextOpt<OverwriteType>(type);
    if (!value || !m_id || !m_deps.container) return;
    const OverwriteType chosen = *value;
    m_deps.container->profiles.updateProfile(*m_id, [chosen](const Profile& p) {
        Profile next = p;
        next.overwriteType = chosen;
        return next;
    });
}

void OverwritePageModel::chooseScript(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (!value || !m_id || !m_deps.container) return;
    const qint64 tapped = *value;
    m_deps.container->profiles.updateProfile(*m_id, [tapped](const Profile& p) {
        Profile next = p;
        next.scriptId = p.scriptId == tapped ? std::nullopt : std::optional<qint64>(tapped);
        return next;
    });
}

// ---- StandardRulesModel -----------------------------------------------------------

// ---- RuleRowsModel ------------------------------------------------------------------

RuleRowsModel::RuleRowsModel(QObject* parent) : IdRowsModel<Rule>(parent) {}

RuleRowsModel::~RuleRowsModel() = default;

void RuleRowsModel::syncFromList() {
    std::vector<Rule> next;
    bool loading = false;
    if (RuleList* rules = list()) {
        next = rules->get();
        loading = rules->loadState() == LoadState::loading;
    }
    const int before = count();
    syncItems(next);
    // Rules that are gone leave the selection.
    std::set<qint64> kept;
    for (const qint64 id : m_selection)
        if (std::any_of(m_items.begin(), m_items.end(), [id](const Rule& r) { return r.id == id; })) kept.insert(id);
    if (kept != m_selection) setSelection(std::move(kept));
    if (before != count()) emit countChanged();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

QVariant RuleRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Rule& r = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(r.id);
        case TypeNameRole: return typeName(r);
        case ContentRole: return ruleContentText(r);
        case TargetRole: return ruleTargetText(r).value_or(QString());
        case HasTargetRole: return ruleTargetText(r).has_value();
        case InvalidRole: return status(r).invalid;
        case ToneRole: return toneText(status(r).tone);
        case InfoMessageRole: return ruleInvalidMessage(r);
        case SelectedRole: return m_selection.count(r.id) > 0;
        case PositionRole: return rowPositionText(index.row(), count());
        default: return {};
    }
}

QHash<int, QByteArray> RuleRowsModel::roleNames() const {
    return {{IdRole, "ruleId"},       {TypeNameRole, "typeName"},       {ContentRole, "contentText"},
            {TargetRole, "targetText"}, {HasTargetRole, "hasTarget"},   {InvalidRole, "invalid"},
            {ToneRole, "tone"},         {InfoMessageRole, "infoMessage"}, {SelectedRole, "selected"},
            {PositionRole, "position"}};
}

void RuleRowsModel::setSelection(std::set<qint64> next) {
    if (next == m_selection) return;
    const std::set<qint64> before = std::exchange(m_selection, std::move(next));
    for (int i = 0; i < count(); ++i) {
        const qint64 id = m_items[std::size_t(i)].id;
        if ((before.count(id) > 0) != (m_selection.count(id) > 0)) emit dataChanged(index(i), index(i), {SelectedRole});
    }
    emit selectionChanged();
}

void RuleRowsModel::toggle(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (!value) return;
    std::set<qint64> next = m_selection;
    if (!next.erase(*value)) next.insert(*value);
    setSelection(std::move(next));
}

void RuleRowsModel::selectAll() {
    std::vector<qint64> all;
    for (const Rule& r : m_items) all.push_back(r.id);
    setSelection(selectAllToggled(m_selection, all));
}

void RuleRowsModel::clearSelection() { setSelection({}); }

bool RuleRowsModel::back() {
    if (m_selection.empty()) return false;
    setSelection({});
    return true;
}

void RuleRowsModel::deleteSelected() { spawn(runDeleteSelected(), QStringLiteral("delete ") + what()); }

QCoro::Task<> RuleRowsModel::runDeleteSelected() {
    if (!list() || m_selection.empty()) co_return;
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.tip();
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(l.deleteMultipTip(l.rule()), options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!alive.lock() || !answer || !*answer) co_return;
    // A copy: the list's change trims the selection while the delete still reads it.
    const std::set<qint64> chosen = m_selection;
    if (RuleList* rules = list()) rules->delAll(chosen);
    setSelection({});
}

void RuleRowsModel::move(int from, int to) {
    RuleList* rules = list();
    if (!rules || from < 0 || from >= count() || to < 0 || to > count()) return;
    if (to == from || to == from + 1) return;  // dropped where it was
    try {
        rules->order(from, to);
    } catch (const std::exception& e) {
        appLog(what() + QStringLiteral(" order ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
}

// ---- StandardRulesModel ---------------------------------------------------------------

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
    if (m_global) return &m_deps.container->overwrite.globalRulesProvider();
    if (m_id) return &m_deps.container->overwrite.profileAddedRulesProvider(*m_id);
    return nullptr;
}

void StandardRulesModel::watch() {
    m_watch.reset();
    setSelection({});
    if (RuleList* rules = list()) m_watch = rules->listen([this](const auto&, const auto&) { syncFromList(); });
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
    target->setRule(rule);
}

void StandardRulesModel::put(QObject* editor) {
    auto* source = qobject_cast<RuleEditor*>(editor);
    RuleList* rules = list();
    if (!source || !source->result() || !rules) return;
    rules->put(*source->result());
}

// ---- GlobalRuleSwitchesModel ------------------------------------------------------

GlobalRuleSwitchesModel::GlobalRuleSwitchesModel(QObject* parent) : IdRowsModel<Rule>(parent), m_deps(overwriteDeps()) {
    if (m_deps.container)
        m_subscriptions += m_deps.container->overwrite.globalRulesProvider().listen([this](const auto&, const auto&) { sync(); });
    sync();
}

GlobalRuleSwitchesModel::~GlobalRuleSwitchesModel() = default;

void GlobalRuleSwitchesModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    if (m_deps.container) {
        m_subscriptions += m_deps.container->overwrite.globalRulesProvider().listen([this](const auto&, const auto&) { sync(); });
        if (m_id)
            m_subscriptions +=
                m_deps.container->overwrite.profileDisabledRuleIdsProvider(*m_id).listen([this](const auto&, const auto&) { sync(); });
    }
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
    const int before = count();
    syncItems(next);
    if (disabled != m_disabled) {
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

// ---- RuleEditor -------------------------------------------------------------------

RuleEditor::RuleEditor(QObject* parent) : QObject(parent) { setRule(std::nullopt); }

void RuleEditor::setRule(const std::optional<Rule>& rule) {
    m_rule = rule;
    m_result.reset();
    if (rule) {
        m_action = rule->ruleAction;
        // An older MATCH row may hold a content its line never had.
        m_content = hasContent() ? rule->content.value_or(QString()) : QString();
        m_target = rule->ruleTarget.value_or(QString());
        m_noResolve = rule->noResolve;
        m_src = rule->src;
    } else {
        m_action = addedRuleActions().front();
        m_content.clear();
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

int RuleEditor::actionIndex() const {
    const auto actions = addedRuleActions();
    const auto it = std::find(actions.begin(), actions.end(), m_action);
    return it == actions.end() ? -1 : int(it - actions.begin());
}

void RuleEditor::setActionIndex(int index) {
    const auto actions = addedRuleActions();
    if (index < 0 || index >= int(actions.size()) || actions[std::size_t(index)] == m_action) return;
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

// ---- RuleLook ---------------------------------------------------------------------

QColor RuleLook::toneColor(const QString& tone, const QColor& primary, const QColor& tertiary, const QColor& error) const {
    if (tone == QLatin1String("direct")) return harmonize(QColor(0x4C, 0xAF, 0x50), primary);
    if (tone == QLatin1String("reject")) return harmonize(QColor(0xFF, 0x98, 0x00), primary);
    if (tone == QLatin1String("valid")) return tertiary;
    return error;
}

QFont RuleLook::mono(QFont font) const {
    font.setFamilies({QStringLiteral("JetBrainsMono")});
    return font;
}

double RuleLook::ruleItemHeight(double bodyLargeHeight, double bodyMediumHeight) {
    if (!m_height) m_height = ruleItemHeightOf(bodyLargeHeight, bodyMediumHeight);
    return *m_height;
}

void registerOverwriteQmlModule() { qml_register_types_Vantrel_Overwrite(); }

}  // namespace vantrel
