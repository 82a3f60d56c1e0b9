/*
 * Backs the custom overwrite's lists, pickers and editor sheets. The models and editors of one
 * profile share a single names-and-configuration object, and its changes make them resync rows,
 * validity marks and choices. Editors change a working copy through apply(), which signals only
 * what differs, and reach the stored lists only in save() or a confirmed delete. Name pickers mark
 * rows at once and change the editor's list after a debounce. Work that outlives a call holds a
 * weak token and checks it before touching its object again.
 */
#include "views/overwrite/custom_views.h"

#include <functional>
#include <map>

#include <QUrl>

#include "common/debounce.h"
#include "common/log.h"
#include "common/snowflake.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "enum/enum_traits.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/custom_overwrite_validity.h"
#include "providers/global_state.h"
#include "views/overwrite/custom_timings.h"
#include "views/overwrite/row_text.h"
#include "views/overwrite/rule_logic.h"

namespace vantrel {

// Returned by reference, so a changed value counts for each wait that is scheduled after the
// change.
CustomTimings& customTimings() {
    static CustomTimings timings;
    return timings;
}

namespace {

QStringList toStringList(const std::vector<QString>& names) { return QStringList(names.begin(), names.end()); }

// A refusal the user must read: one button, nothing awaited.
void showRefusal(const QString& text) {
    MessageOptions options;
    options.cancelable = false;
    // The message runs detached, so a save() that refuses can return false at once while the text
    // is still open.
    spawn(globalState().showMessage(text, options), QStringLiteral("custom overwrite refusal"));
}

// Digits only; anything else leaves the number absent.
std::optional<qint64> parseCount(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit()) return std::nullopt;
    // Digits alone can still be too large: 9223372036854775807 is taken, one more makes ok false
    // and the number is absent. A sign or a decimal point already failed above.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// What leaving a custom editor sheet does: true when the sheet may close.
// A tap outside with a page above the form asks first; a changed copy asks
// whether to save: Confirm saves (a refused save keeps the sheet), Cancel or
// a dismissed question drops the changes.
QCoro::Task<bool> exitDecision(bool fromOutside, bool deeper, std::function<bool()> changed, std::function<bool()> save,
                               std::weak_ptr<int> alive) {
    const auto& l = AppLocalizations::current();
    if (fromOutside && deeper) {
        auto asking = globalState().showMessage(l.confirmExitWindow());
        const std::optional<bool> leave = co_await std::move(asking);
        // The token comes first, because changed and save reach into an editor that may be gone
        // after the wait. A dismissed question counts as staying here, unlike the question about
        // saving below.
        if (!alive.lock() || !leave || !*leave) co_return false;
    }
    if (!changed()) co_return true;
    auto asking = globalState().showMessage(l.dataChangedSave());
    const std::optional<bool> answer = co_await std::move(asking);
    // When the sheet was dismissed during the wait, nothing is saved and no second close follows.
    if (!alive.lock()) co_return false;
    if (answer && *answer) co_return save();
    co_return true;
}

// Sorts by container address, then by profile id, so the same profile id under two containers gets
// two separate data objects.
struct DataKey {
    AppContainer* container;
    qint64 profileId;
    bool operator<(const DataKey& o) const {
        return std::tie(container, profileId) < std::tie(o.container, o.profileId);
    }
};

}  // namespace

std::shared_ptr<CustomOverwriteDateProvider> customOverwriteData(const OverwriteDeps& deps, qint64 profileId) {
    if (!deps.container || !deps.core) return nullptr;
    // Holds weak pointers only: the models and editors own the data, and it ends with the last of
    // them. The next call for that profile then builds and loads it anew. The map has no lock, so
    // calls must stay on one thread.
    static std::map<DataKey, std::weak_ptr<CustomOverwriteDateProvider>> open;
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    // Indexing adds an empty slot for a new key. Its lock() gives null just as an expired one
    // does, so both cases go on to build the data.
    auto& slot = open[DataKey{deps.container, profileId}];
    if (auto shared = slot.lock()) return shared;
    auto made = std::make_shared<CustomOverwriteDateProvider>(*deps.container, *deps.core, profileId);
    slot = made;
    // The load runs detached. Callers get the object before its names have to be there, and learn
    // of them by listening.
    spawn(made->reload(), QStringLiteral("custom overwrite names"));
    return made;
}

// ---- CustomContentModel -------------------------------------------------------------

CustomContentModel::CustomContentModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

CustomContentModel::~CustomContentModel() = default;

void CustomContentModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    // The listeners go first, since one of them hangs on the configuration of the data released on
    // the next line.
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

// Works out all three values before it emits anything, then signals only those that differ. A
// count of -1 means there is no profile or container to ask, which keeps it apart from an empty
// list with 0.
void CustomContentModel::sync() {
    int groups = -1;
    int rules = -1;
    bool fill = false;
    if (m_id && m_deps.container) {
        groups = int(m_deps.container->overwrite.proxyGroupsCountProvider(*m_id).get());
        rules = int(m_deps.container->overwrite.customRulesCountProvider(*m_id).get());
        if (m_data && m_data->configValue().get()) {
            const ClashConfig& config = *m_data->configValue().get();
            // Offered when a list is empty and the configuration could fill it. With 0 groups, 5
            // rules and a configuration of 3 groups it shows; with 2 groups and 5 rules it does
            // not. Until the configuration is loaded it stays off.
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
    // From here on the work uses locals. The question can stay open while the model moves to
    // another profile, and the answer must still apply to the profile it was asked for.
    const qint64 profileId = *m_id;
    AppContainer* container = m_deps.container;
    CoreController* core = m_deps.core;
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(AppLocalizations::current().confirmOverwriteTip());
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed question has no value and counts as a no.
    if (!answer || !*answer) co_return;
    // One transaction: a configuration that cannot be read or a failed write leaves both lists as they were.
    try {
        ClashConfig config = co_await clashConfigProvider(*core, profileId);
        // The rule form refuses these too: the core cuts such a line into another rule.
        for (const Rule& rule : config.rules) {
            if (ruleConditionSplitsLine(rule.ruleAction, ruleContentText(rule))) {
                // Shows the first such rule in full, so the user can find it. The return comes
                // before the write, so one bad line keeps the whole configuration out, groups
                // included.
                showRefusal(AppLocalizations::current().contentNoComma() + QLatin1Char('\n') + rule.rawValue());
                co_return;
            }
        }
        co_await container->database.setProfileCustomData(profileId, config.proxyGroups, config.rules);
    } catch (const std::exception& e) {
        // A failure is only logged; the user sees no message and the lists keep their contents.
        appLog(QStringLiteral("quick fill ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    Q_UNUSED(alive);
}

// ---- CustomGroupsModel --------------------------------------------------------------

CustomGroupsModel::CustomGroupsModel(QObject* parent) : IdRowsModel<ProxyGroup>(parent), m_deps(overwriteDeps()) {}

CustomGroupsModel::~CustomGroupsModel() = default;

void CustomGroupsModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    m_data.reset();
    if (m_id && m_deps.container) {
        m_subscriptions += m_deps.container->overwrite.proxyGroupsProvider(*m_id).listenChanges([this] { sync(); });
        m_data = customOverwriteData(m_deps, *m_id);
        if (m_data) m_subscriptions += m_data->listenChanges([this] { sync(); });
    }
    emit profileIdChanged();
    sync();
}

// Runs for changes of the groups and of the names alike. Without a profile it goes on with an
// empty list, which clears the rows of the profile shown before.
void CustomGroupsModel::sync() {
    std::vector<ProxyGroup> next;
    bool loading = false;
    if (m_id && m_deps.container) {
        ProxyGroups& groups = m_deps.container->overwrite.proxyGroupsProvider(*m_id);
        next = groups.get();
        loading = groups.loadState() == LoadState::loading;
    }
    // Abnormal: names a target or provider the profile lacks. Without the
    // profile's names nothing is judged yet.
    std::set<qint64> abnormal;
    if (m_data)
        for (const ProxyGroup& g : next)
            if (!customOverwriteGroupIsValid(m_data->get(), g)) abnormal.insert(g.id);
    const int before = count();
    syncItems(next);
    if (abnormal != m_abnormal) {
        // The mark is not part of the group itself, so a change of names alone leaves the items
        // equal and needs its own dataChanged. This comes after syncItems() so that the indexes
        // fit the new rows. If group 7 turns abnormal and group 8 stays valid, only the row of 7
        // is signalled.
        const std::set<qint64> was = std::exchange(m_abnormal, std::move(abnormal));
        for (int i = 0; i < count(); ++i) {
            const qint64 gid = m_items[std::size_t(i)].id;
            if ((was.count(gid) > 0) != (m_abnormal.count(gid) > 0)) emit dataChanged(index(i), index(i), {AbnormalRole});
        }
    }
    if (before != count()) emit countChanged();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

QVariant CustomGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ProxyGroup& g = m_items[std::size_t(index.row())];
    switch (role) {
        // Sent as text, because a JavaScript number cannot hold each 64-bit id exactly: above 2^53
        // neighbouring values merge.
        case IdRole: return QString::number(g.id);
        case NameRole: return g.name;
        // The enum value is the index into the list, so the order of GroupType and of
        // groupTypeValueList() must agree. setTypeIndex() relies on the same order in the other
        // direction.
        case TypeNameRole: return groupTypeValueList()[std::size_t(g.type)];
        case IconRole: return g.icon.value_or(QString());
        case AbnormalRole: return m_abnormal.count(g.id) > 0;
        // Depends on the row count as well as on the row, so adding or removing a row can change
        // the position of its neighbours.
        case PositionRole: return rowPositionText(index.row(), count());
        default: return {};
    }
}

QHash<int, QByteArray> CustomGroupsModel::roleNames() const {
    return {{IdRole, "groupId"},       {NameRole, "name"},         {TypeNameRole, "typeName"},
            {IconRole, "icon"},        {AbnormalRole, "abnormal"}, {PositionRole, "position"}};
}

void CustomGroupsModel::move(int from, int to) {
    // The target is a gap between rows, not a row, so count() is allowed and means behind the last
    // one. For row 1 the gaps 1 and 2 lie directly at its own edges, and the next line drops both
    // as no move.
    if (!m_id || !m_deps.container || from < 0 || from >= count() || to < 0 || to > count()) return;
    if (to == from || to == from + 1) return;  // dropped where it was
    try {
        m_deps.container->overwrite.proxyGroupsProvider(*m_id).order(from, to);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("custom groups order ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
}

// ---- ProxyGroupEditor ---------------------------------------------------------------

namespace {
ProxyGroup newGroup() {
    ProxyGroup g;
    // The id -1 marks a group that is not stored yet. save() swaps it for a generated id, and
    // runDelete() does nothing while it stands.
    g.id = -1;
    g.name = QString();
    g.type = GroupType::Selector;
    return g;
}

// An editor follows the custom data of its profile: its validity and choices
// change with the lists, its choices also with the profile's configuration.
std::shared_ptr<CustomOverwriteDateProvider> followEditorData(const OverwriteDeps& deps, qint64 profileId,
                                                              Subscriptions& subscriptions,
                                                              std::function<void()> onData,
                                                              std::function<void()> onConfig) {
    auto data = customOverwriteData(deps, profileId);
    // Without a container or core there is no data; the caller then gets null and its
    // subscriptions stay as they were.
    if (data) {
        subscriptions += data->listenChanges(std::move(onData));
        subscriptions += data->configValue().listenChanges(std::move(onConfig));
    }
    return data;
}
}  // namespace

ProxyGroupEditor::ProxyGroupEditor(QObject* parent)
    : QObject(parent), m_deps(overwriteDeps()), m_group(newGroup()), m_origin(newGroup()) {}

ProxyGroupEditor::~ProxyGroupEditor() = default;

// Call this before begin() with an id, which looks the group up in the list of this profile. The
// working copy is left alone here; only its validity is judged again, against the new names.
void ProxyGroupEditor::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_profileId) return;
    m_profileId = value;
    m_subscriptions.clear();
    m_data.reset();
    if (m_profileId)
        m_data = followEditorData(m_deps, *m_profileId, m_subscriptions, [this] {
            updateValidity();
            emit namesChanged();
        }, [this] { emit namesChanged(); });
    emit profileIdChanged();
    updateValidity();
}

// An id that does not parse, is not in the profile's list, or comes before the profile is set
// starts an empty new group instead of failing.
void ProxyGroupEditor::begin(const QString& groupId) {
    const std::optional<qint64> value = parseRowId(groupId);
    ProxyGroup start = newGroup();
    if (value && m_profileId && m_deps.container)
        for (const ProxyGroup& g : m_deps.container->overwrite.proxyGroupsProvider(*m_profileId).get())
            if (g.id == *value) start = g;
    begin(start);
}

void ProxyGroupEditor::begin(const ProxyGroup& group) {
    const bool wasChanged = changed();
    // The origin moves before the copy, so that apply() compares with the new starting point and
    // changed() ends up false.
    m_origin = group;
    apply(group);
    // Needed when the new group equals the working copy: apply() then returns early, yet moving
    // the origin may still have turned changed() from true to false.
    if (wasChanged != changed()) emit changedChanged();
}

// The one way the working copy changes. The new value is in place before the first signal, so a
// handler that reads other properties sees the whole new group. A field added to the group needs
// its own comparison here, or views bound to it would not refresh.
void ProxyGroupEditor::apply(ProxyGroup next) {
    if (next == m_group) return;
    const ProxyGroup before = std::exchange(m_group, std::move(next));
    // Compares the previous copy with the origin. With origin name A, typing B emits
    // changedChanged once, typing BC does not, and going back to A emits it again.
    const bool wasChanged = !(before == m_origin);
    const ProxyGroup& g = m_group;
    if ((before.id == -1) != (g.id == -1)) emit isNewChanged();
    if (before.name != g.name) emit nameChanged();
    if (before.type != g.type) emit typeChanged();
    if (before.icon != g.icon) emit iconChanged();
    if (before.hidden != g.hidden) emit hiddenChanged();
    if (before.disableUDP != g.disableUDP) emit disableUDPChanged();
    if (before.lazy != g.lazy) emit lazyChanged();
    if (before.filter != g.filter) emit filterChanged();
    if (before.excludeFilter != g.excludeFilter) emit excludeFilterChanged();
    if (before.excludeType != g.excludeType) emit excludeTypeChanged();
    if (before.expectedStatus != g.expectedStatus) emit expectedStatusChanged();
    if (before.url != g.url) emit urlChanged();
    if (before.maxFailedTimes != g.maxFailedTimes) emit maxFailedTimesChanged();
    if (before.interval != g.interval) emit intervalChanged();
    if (before.includeAllProxies != g.includeAllProxies) emit includeAllProxiesChanged();
    if (before.includeAllProviders != g.includeAllProviders) emit includeAllProvidersChanged();
    if (before.proxies != g.proxies) emit proxiesChanged();
    if (before.use != g.use) emit useChanged();
    if (wasChanged != changed()) emit changedChanged();
    // Runs after any accepted edit, since the member and provider lists may have changed with it.
    updateValidity();
}

// Without the profile's data both lists count as valid, so no error shows before there is
// something to judge by. The rule editor's target check takes the opposite side and is false
// without data.
void ProxyGroupEditor::updateValidity() {
    bool proxiesValid = true;
    bool useValid = true;
    if (m_data) {
        proxiesValid = customOverwriteProxiesIsValid(m_data->get(), list(QStringLiteral("proxies")));
        useValid = customOverwriteUseIsValid(m_data->get(), list(QStringLiteral("use")));
    }
    if (proxiesValid != m_proxiesValid) {
        m_proxiesValid = proxiesValid;
        emit proxiesValidChanged();
    }
    if (useValid != m_useValid) {
        m_useValid = useValid;
        emit useValidChanged();
    }
}

// Null until the profile's configuration is there. The pointer leads into the value held by
// m_data, so use it at once and do not keep it past a change of the configuration or the profile.
const ClashConfig* ProxyGroupEditor::config() const {
    if (!m_data || !m_data->configValue().get()) return nullptr;
    return &*m_data->configValue().get();
}

// Edits a copy and hands it to apply(), so a setter that brings no new value emits nothing. The
// do-while makes the macro a single statement that needs its semicolon.
#define VANTREL_EDIT(field, value)   \
    do {                             \
        ProxyGroup next = m_group;   \
        next.field = value;          \
        apply(std::move(next));      \
    } while (false)

void ProxyGroupEditor::setName(const QString& v) { VANTREL_EDIT(name, v); }
void ProxyGroupEditor::setTypeIndex(int index) {
    // An index outside the list would become an enum value without a name, and typeName() would
    // then read past the list's end.
    if (index < 0 || index >= int(groupTypeValueList().size())) return;
    VANTREL_EDIT(type, static_cast<GroupType>(index));
}
QString ProxyGroupEditor::typeName() const { return groupTypeValueList()[std::size_t(m_group.type)]; }
QStringList ProxyGroupEditor::typeOptions() const { return toStringList(groupTypeValueList()); }
void ProxyGroupEditor::setIcon(const QString& v) { VANTREL_EDIT(icon, v); }
void ProxyGroupEditor::setHidden(bool v) { VANTREL_EDIT(hidden, v); }
void ProxyGroupEditor::setDisableUDP(bool v) { VANTREL_EDIT(disableUDP, v); }
void ProxyGroupEditor::setLazy(bool v) { VANTREL_EDIT(lazy, v); }
// Text rows keep what was typed, an empty text too.
void ProxyGroupEditor::setFilter(const QString& v) { VANTREL_EDIT(filter, v); }
void ProxyGroupEditor::setExcludeFilter(const QString& v) { VANTREL_EDIT(excludeFilter, v); }
void ProxyGroupEditor::setExcludeType(const QString& v) { VANTREL_EDIT(excludeType, v); }
void ProxyGroupEditor::setExpectedStatus(const QString& v) { VANTREL_EDIT(expectedStatus, v); }
void ProxyGroupEditor::setUrl(const QString& v) { VANTREL_EDIT(url, v); }
// Number rows: what does not parse (an empty field) is no value.
QString ProxyGroupEditor::maxFailedTimes() const {
    return m_group.maxFailedTimes ? QString::number(*m_group.maxFailedTimes) : QString();
}
// "3" stores 3, while "3x" and an empty field both clear the number. "03" also stores 3, and the
// getter then gives back "3", not the typed text.
void ProxyGroupEditor::setMaxFailedTimes(const QString& v) { VANTREL_EDIT(maxFailedTimes, parseCount(v)); }
QString ProxyGroupEditor::interval() const { return m_group.interval ? QString::number(*m_group.interval) : QString(); }
void ProxyGroupEditor::setInterval(const QString& v) { VANTREL_EDIT(interval, parseCount(v)); }
void ProxyGroupEditor::setIncludeAllProxies(bool v) { VANTREL_EDIT(includeAllProxies, v); }
void ProxyGroupEditor::setIncludeAllProviders(bool v) { VANTREL_EDIT(includeAllProviders, v); }

#undef VANTREL_EDIT

QStringList ProxyGroupEditor::proxies() const { return toStringList(list(QStringLiteral("proxies"))); }
QStringList ProxyGroupEditor::use() const { return toStringList(list(QStringLiteral("use"))); }

// Any kind other than "use" reads the proxies. A list the group does not have comes back as an
// empty one, so callers need not tell the two apart.
std::vector<QString> ProxyGroupEditor::list(const QString& kind) const {
    const auto& field = kind == QLatin1String("use") ? m_group.use : m_group.proxies;
    return field.value_or(std::vector<QString>{});
}

// The list is present from now on, even with no names in it. Removing the last name therefore
// leaves an empty list, which differs from a group that never had one.
void ProxyGroupEditor::setList(const QString& kind, std::vector<QString> names) {
    ProxyGroup next = m_group;
    (kind == QLatin1String("use") ? next.use : next.proxies) = std::move(names);
    apply(std::move(next));
}

bool ProxyGroupEditor::save() {
    const auto& l = AppLocalizations::current();
    if (m_group.name.isEmpty()) {  // names are not trimmed: spaces pass
        showRefusal(l.proxyGroupNameEmpty());
        return false;
    }
    if (!m_profileId || !m_deps.container) return false;
    // The id goes to a copy. When put() refuses the name, the working copy is still a new group
    // and the user can rename it and save again.
    ProxyGroup stored = m_group;
    if (stored.id == -1) stored.id = snowflake().id();
    // A false result is reported as a name that is already taken. The sheet stays open, because
    // exitDecision() passes this false on.
    if (!m_deps.container->overwrite.proxyGroupsProvider(*m_profileId).put(stored)) {
        showRefusal(l.proxyGroupNameDuplicate());
        return false;
    }
    return true;
}

void ProxyGroupEditor::deleteGroup() { spawn(runDelete(), QStringLiteral("delete custom group")); }

QCoro::Task<> ProxyGroupEditor::runDelete() {
    // A new group has no stored entry to delete, so not even the question is asked.
    if (isNew() || !m_profileId || !m_deps.container) co_return;
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(AppLocalizations::current().confirmDeleteProxyGroup());
    const std::optional<bool> answer = co_await std::move(asking);
    // A sheet dismissed while the question was open must not delete anything, even if the answer
    // is yes.
    if (!alive.lock() || !answer || !*answer) co_return;
    // Under the name it is stored with, whatever the field shows now.
    ProxyGroups& groups = m_deps.container->overwrite.proxyGroupsProvider(*m_profileId);
    for (const ProxyGroup& g : groups.get())
        if (g.id == m_group.id) {
            groups.del(g.name);
            // The deletion changes the list this loop walks, so the loop must end here and not
            // take another step.
            break;
        }
    emit closeRequested();
}

void ProxyGroupEditor::requestExit(bool fromOutside, bool deeper) {
    spawn(runExit(fromOutside, deeper), QStringLiteral("leave group editor"));
}

QCoro::Task<> ProxyGroupEditor::runExit(bool fromOutside, bool deeper) {
    std::weak_ptr<int> alive = m_alive;
    // Both callbacks hold this editor. exitDecision() checks the token after each wait before it
    // calls one, which keeps them from running on a destroyed editor.
    std::function<bool()> isChanged = [this] { return changed(); };
    std::function<bool()> saving = [this] { return save(); };
    auto deciding = exitDecision(fromOutside, deeper, std::move(isChanged), std::move(saving), alive);
    const bool close = co_await std::move(deciding);
    // The token is checked once more, since the sheet may have been dismissed by the time the
    // decision is made.
    if (close && alive.lock()) emit closeRequested();
}

// Replacing the token expires the weak copies held by questions still open, so their answers no
// longer save, delete or close. The editor itself stays usable: calls made later take the new
// token.
void ProxyGroupEditor::dismiss() { m_alive = std::make_shared<int>(0); }

// ---- GroupEditorNamesModel ----------------------------------------------------------

GroupEditorNamesModel::GroupEditorNamesModel(QObject* parent, bool followsGroupName)
    : NameRowsModel<NameRow>(parent), m_followsGroupName(followsGroupName) {}

// Cuts the links here and does not leave it to QObject's own destructor, which runs only after
// this class's members are gone.
GroupEditorNamesModel::~GroupEditorNamesModel() {
    for (const auto& c : m_connections) disconnect(c);
}

void GroupEditorNamesModel::setEditor(ProxyGroupEditor* editor) {
    if (editor == m_editor) return;
    // The old editor may live on, and its signals would otherwise keep driving this model next to
    // those of the new one.
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_editor = editor;
    if (editor) {
        const auto resync = [this] { sync(); };
        m_connections.push_back(connect(editor, &ProxyGroupEditor::proxiesChanged, this, resync));
        m_connections.push_back(connect(editor, &ProxyGroupEditor::useChanged, this, resync));
        m_connections.push_back(connect(editor, &ProxyGroupEditor::namesChanged, this, resync));
        // Only the candidates need this: they leave out the edited group's own name, so a rename
        // can add or remove a row. The list of chosen names does not depend on it.
        if (m_followsGroupName) m_connections.push_back(connect(editor, &ProxyGroupEditor::nameChanged, this, resync));
    }
    emit editorChanged();
    sync();
}

void GroupEditorNamesModel::setKind(const QString& kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    // Marks are names of the old kind. Kept, they could hit a proxy and a provider that happen to
    // share a name.
    clearMarks();
    emit kindChanged();
    sync();
}

// The count is announced after the rows are in place, so a handler reads the new rows along with
// the new number.
void GroupEditorNamesModel::publish(std::vector<NameRow> next) {
    const int before = count();
    setRows(std::move(next));
    if (before != count()) emit countChanged();
}

// ---- GroupNamesModel ----------------------------------------------------------------

GroupNamesModel::GroupNamesModel(QObject* parent) : GroupEditorNamesModel(parent, false) {}

void GroupNamesModel::sync() {
    std::vector<NameRow> next;
    if (m_editor) {
        const std::vector<QString> names = m_editor->list(kind());
        const CustomOverwriteDate* data = m_editor->data();
        const ClashConfig* config = m_editor->config();
        const bool members = !providersKind();
        // The rows still to stay are counted first, because a position needs the total. With A, B,
        // C and B marked the total is 2: A is placed as row 0 of 2, C as row 1 of 2, and B gets
        // the middle shape while it leaves.
        std::vector<QString> unmarked;
        for (const QString& n : names)
            if (!m_marks.count(n)) unmarked.push_back(n);
        int visible = 0;
        for (const QString& n : names) {
            NameRow row;
            row.name = n;
            if (members) {
                // The configuration's type wins. The two built-in names show themselves in lower
                // case, and any other name, such as that of a custom group the type map lacks, has
                // no subtitle.
                if (config && config->proxyTypeMap.contains(n)) row.subtitle = config->proxyTypeMap.value(n);
                else if (n == QLatin1String("DIRECT") || n == QLatin1String("REJECT")) row.subtitle = n.toLower();
                // Without the profile's data each name counts as invalid, unlike in the list of
                // groups, where nothing is marked until the data exists.
                row.invalid = !data || !customOverwriteTargetIsValid(*data, n);
            } else {
                row.invalid = !data || !customOverwriteProxyProviderIsValid(*data, n);
            }
            row.marked = m_marks.count(n) > 0;
            // Corners count the rows that are not on their way out.
            row.position = row.marked ? enumText(ItemPosition::middle) : rowPositionText(visible++, int(unmarked.size()));
            next.push_back(row);
        }
    }
    publish(std::move(next));
}

QVariant GroupNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const NameRow& r = m_rows[std::size_t(index.row())];
    const auto& l = AppLocalizations::current();
    switch (role) {
        case NameRole: return r.name;
        case SubtitleRole: return r.subtitle;
        case InvalidRole: return r.invalid;
        // Filled for valid rows too; InvalidRole tells whether the message applies.
        case InfoMessageRole: return providersKind() ? l.invalidProxyProvider(r.name) : l.invalidProxy(r.name);
        case MarkedRole: return r.marked;
        case PositionRole: return r.position;
        default: return {};
    }
}

QHash<int, QByteArray> GroupNamesModel::roleNames() const {
    return {{NameRole, "name"},       {SubtitleRole, "subtitle"}, {InvalidRole, "invalid"},
            {InfoMessageRole, "infoMessage"}, {MarkedRole, "marked"}, {PositionRole, "position"}};
}

void GroupNamesModel::markRemove(const QString& name) {
    // A second tap on a row already on its way out does not schedule its removal again.
    if (!m_editor || m_marks.count(name)) return;
    m_marks.insert(name);
    // The row shows as leaving at once, while the editor's list still holds the name until the
    // wait is over.
    sync();
    scheduleRemove();
}

void GroupNamesModel::removalSettled() {
    // Goes through the wait again as long as marks are left, so a name marked late is removed too.
    // Without marks there is nothing to schedule.
    if (!m_marks.empty()) scheduleRemove();
}

void GroupNamesModel::scheduleRemove() {
    // One tag for each kind, so proxies and providers do not share a wait. Marks gathered during
    // one wait leave together: with B and C marked, a single pass removes both and the editor sees
    // one change.
    const Tag tag = providersKind() ? Tag("EditProxyProvidersViewState_handleRealRemove")
                                                   : Tag("EditProxiesViewState_handleRealRemove");
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        tag,
        [this, alive] {
            // The page may have closed while the wait ran: its marks are dropped.
            if (!alive.lock() || !m_editor || m_marks.empty()) return;
            // Read now and not when the mark was set, so names added or moved during the wait are
            // kept.
            std::vector<QString> kept = m_editor->list(kind());
            std::erase_if(kept, [this](const QString& n) { return m_marks.count(n) > 0; });
            // Cleared before setList(), whose signal makes this model resync at once. That resync
            // must already see a list without marks.
            m_marks.clear();
            m_editor->setList(kind(), std::move(kept));
            // Needed when the marked name had already left the list: setList() then changes
            // nothing and no signal comes back.
            sync();
        },
        customTimings().removeDebounce);
}

void GroupNamesModel::move(int from, int to) {
    if (!m_editor) return;
    std::vector<QString> names = m_editor->list(kind());
    if (from < 0 || from >= int(names.size()) || to < 0 || to > int(names.size())) return;
    // Taking the name out shifts the later gaps down by one. In A, B, C, moving 0 to gap 3 gives
    // index 2 and B, C, A, while moving 2 to gap 0 needs no shift and gives C, A, B.
    if (from < to) --to;
    const QString moved = names[std::size_t(from)];
    names.erase(names.begin() + from);
    names.insert(names.begin() + to, moved);
    m_editor->setList(kind(), std::move(names));
}

void GroupNamesModel::toggleIncludeAll() {
    if (!m_editor) return;
    // The choice is written to the editor and not to this model, so it counts as a change of the
    // working copy and is stored only by its save().
    if (providersKind()) m_editor->setIncludeAllProviders(!m_editor->includeAllProviders());
    else m_editor->setIncludeAllProxies(!m_editor->includeAllProxies());
}

// ---- GroupCandidatesModel -----------------------------------------------------------

GroupCandidatesModel::GroupCandidatesModel(QObject* parent) : GroupEditorNamesModel(parent, true) {}

void GroupCandidatesModel::sync() {
    std::vector<NameRow> next;
    bool noData = true;
    if (m_editor) {
        const std::vector<QString> held = m_editor->list(kind());
        // Leaves out what the group already has and, among proxies, the group itself, so it cannot
        // be picked as its own member. A provider may share the group's name, so that test is
        // skipped there.
        const auto excluded = [&](const QString& n) {
            return std::find(held.begin(), held.end(), n) != held.end() ||
                   (!providersKind() && n == m_editor->name());
        };
        // Marks are kept by section, so a name found in two sections is marked only where it was
        // tapped.
        const auto marked = [&](const QString& section, const QString& n) {
            const auto it = m_marks.find(section);
            return it != m_marks.end() && std::find(it->second.begin(), it->second.end(), n) != it->second.end();
        };
        const auto addSection = [&](const QString& section, const std::vector<std::pair<QString, QString>>& rows) {
            // Positions restart in each section and again skip the marked rows, so each section
            // gets its own first and last corner.
            int unmarked = 0;
            for (const auto& r : rows)
                if (!marked(section, r.first)) ++unmarked;
            int visible = 0;
            for (const auto& [name, subtitle] : rows) {
                NameRow row;
                row.name = name;
                row.subtitle = subtitle;
                row.section = section;
                row.marked = marked(section, name);
                row.position = row.marked ? enumText(ItemPosition::middle) : rowPositionText(visible++, unmarked);
                next.push_back(row);
            }
        };
        const CustomOverwriteDate* data = m_editor->data();
        if (providersKind()) {
            std::vector<std::pair<QString, QString>> providers;
            // Providers come from the configuration alone. Until it is there, the list is empty
            // and noData stays true.
            if (const ClashConfig* config = m_editor->config())
                for (const QString& p : config->proxyProviders)
                    if (!excluded(p)) providers.emplace_back(p, QString());
            noData = providers.empty();
            addSection(QStringLiteral("providers"), providers);
        } else {
            std::vector<std::pair<QString, QString>> targets;
            for (const QString& t : ruleTargetBaseTargets())
                if (!excluded(t)) targets.emplace_back(t, t.toLower());
            std::vector<std::pair<QString, QString>> groups;
            std::vector<std::pair<QString, QString>> proxies;
            if (data) {
                for (const ProxyGroup& g : data->proxyGroups)
                    if (!excluded(g.name)) groups.emplace_back(g.name, groupTypeValue(g.type));
                for (const Proxy& p : data->proxies)
                    if (!excluded(p.name)) proxies.emplace_back(p.name, p.type);
            }
            // Only the built-in targets left counts as nothing to offer.
            noData = groups.empty() && proxies.empty();
            // With no group and no proxy to offer, the built-in targets are held back too, and the
            // page has no rows at all.
            if (!noData) {
                addSection(QStringLiteral("targets"), targets);
                addSection(QStringLiteral("groups"), groups);
                addSection(QStringLiteral("proxies"), proxies);
            }
        }
    }
    publish(std::move(next));
    // Signalled after publish(), so the rows are already in place when a view switches between the
    // list and its empty state.
    if (noData != m_noData) {
        m_noData = noData;
        emit noDataChanged();
    }
}

QVariant GroupCandidatesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const NameRow& r = m_rows[std::size_t(index.row())];
    switch (role) {
        case NameRole: return r.name;
        case SubtitleRole: return r.subtitle;
        case SectionRole: return r.section;
        case MarkedRole: return r.marked;
        case PositionRole: return r.position;
        default: return {};
    }
}

QHash<int, QByteArray> GroupCandidatesModel::roleNames() const {
    return {{NameRole, "name"}, {SubtitleRole, "subtitle"}, {SectionRole, "section"}, {MarkedRole, "marked"},
            {PositionRole, "position"}};
}

void GroupCandidatesModel::markAdd(const QString& name, const QString& section) {
    if (!m_editor) return;
    auto& marks = m_marks[section];
    // A second tap must not enter the name twice, since the callback below adds each marked name
    // as it stands.
    if (std::find(marks.begin(), marks.end(), name) != marks.end()) return;
    marks.push_back(name);
    sync();
    const bool providers = providersKind();
    // The callback takes only the marks of its own section, so each section of proxies needs its
    // own wait. Providers fill a single section and get by with one tag.
    const Tag tag = providers ? Tag("AddProxyProvidersViewState_handleRealAdd")
                              : Tag(QStringLiteral("AddProxiesViewState_handleRealAdd_") + section);
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        tag,
        [this, alive, section] {
            if (!alive.lock() || !m_editor) return;
            // Empties the section's marks before setList() triggers a resync. The names are then
            // held by the group, and the resync leaves them out of the offer.
            std::vector<QString> added = std::exchange(m_marks[section], {});
            if (added.empty()) return;
            std::vector<QString> names = m_editor->list(kind());
            // Added at the end in the order they were tapped: a group holding A, with C and then B
            // tapped, becomes A, C, B.
            names.insert(names.end(), added.begin(), added.end());
            m_editor->setList(kind(), std::move(names));
            // Refreshes the rows once more after the marks are gone, whether or not the editor
            // signalled a change.
            sync();
        },
        providers ? customTimings().addProvidersDebounce : customTimings().addProxiesDebounce);
}

// ---- IconEditModel ------------------------------------------------------------------

IconEditModel::IconEditModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

IconEditModel::~IconEditModel() = default;

void IconEditModel::setText(const QString& text) {
    if (text == m_text) return;
    // The text and its signal come at once so the field and preview keep up with typing; only the
    // database search waits.
    m_text = text;
    emit textChanged();
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        Tag("_IconEditDialogState_search"),
        [this, alive] {
            // The model may be gone when the wait ends, so the token is checked before this is
            // used.
            if (alive.lock()) spawn(search(), QStringLiteral("icon records"));
        },
        customTimings().iconSearchDebounce);
}

bool IconEditModel::previewable() const {
    const QUrl url(m_text);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !url.host().isEmpty();
}

// Sets the first text and searches without the debounce. It runs even when the text is the same as
// before, so a reopened dialog reads the records afresh.
void IconEditModel::start(const QString& text) {
    m_text = text;
    emit textChanged();
    spawn(search(), QStringLiteral("icon records"));
}

QCoro::Task<> IconEditModel::search() {
    // The old hits go first, so they do not stand beside a new text while the query runs. If the
    // query fails, the list stays empty.
    setRecords({});
    if (!m_deps.container) co_return;
    std::weak_ptr<int> alive = m_alive;
    QStringList urls;
    try {
        auto querying = m_deps.container->database.iconRecordsDao().query(m_text);
        const std::vector<db::IconRecord> records = co_await std::move(querying);
        for (const db::IconRecord& r : records) urls << r.url;
    } catch (const std::exception& e) {
        appLog(QStringLiteral("icon records ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    // The query may outlast the dialog, so this is touched only while the token lives.
    if (alive.lock()) setRecords(urls);
}

void IconEditModel::setRecords(QStringList records) {
    // Clearing a list that is already empty passes silently, so a search that finds nothing twice
    // in a row causes no signal.
    if (records == m_records) return;
    m_records = std::move(records);
    emit recordsChanged();
}

// ---- CustomRulesModel ---------------------------------------------------------------


CustomRulesModel::CustomRulesModel(QObject* parent) : RuleRowsModel(parent), m_deps(overwriteDeps()) {}

CustomRulesModel::~CustomRulesModel() = default;

void CustomRulesModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    m_data.reset();
    // Must not carry over: the ids selected so far belong to rules of the profile that was shown
    // before.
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
    // Gives true for a rule that is at fault. Only the field its type uses is looked at, so a
    // SUB_RULE passes with an unknown target as long as its sub-rule exists. Before the names are
    // loaded both sets are empty and each rule fails.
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
        // status() reads the member sets, so the old results are saved before these are replaced.
        // If the target Auto disappears, only rows that point to it differ and are signalled. It
        // has to happen before syncFromList(), while the saved entries still match the rows by
        // index.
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

// ---- CustomRuleEditor ---------------------------------------------------------------

CustomRuleEditor::CustomRuleEditor(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

CustomRuleEditor::~CustomRuleEditor() = default;

void CustomRuleEditor::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_profileId) return;
    m_profileId = value;
    m_subscriptions.clear();
    m_data.reset();
    if (m_profileId)
        m_data = followEditorData(m_deps, *m_profileId, m_subscriptions, [this] {
            updateValidity();
            emit choicesChanged();
        }, [this] { emit choicesChanged(); });
    emit profileIdChanged();
    // The pickers are told at once, since the old profile's choices no longer hold even if the new
    // data is still loading or cannot be built.
    emit choicesChanged();
    updateValidity();
}

// Needs the profile to be set first. An id that is missing, unknown or not a number starts a new
// rule from Rule::init().
void CustomRuleEditor::begin(const QString& ruleId) {
    const std::optional<qint64> value = parseRowId(ruleId);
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
    // Covers the case where the rule equals the working copy and apply() returns early, although
    // the new origin may have made changed() false.
    if (wasChanged != changed()) emit changedChanged();
}

// All edits pass through here, and an equal rule ends at once without signals. The rule is swapped
// in before anything is emitted, so handlers read a complete new state.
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
    // The line is built from the rule's fields, so its text is compared rather than guessing from
    // the fields which edits show in it.
    if (before.rawValue() != m_rule.rawValue()) emit lineChanged();
    if (wasChanged != changed()) emit changedChanged();
    updateValidity();
}

void CustomRuleEditor::updateValidity() {
    // False as long as there is no data. This only drives the warning in the form: save() checks
    // that a target is given, not that the profile knows it.
    const bool valid = m_data && customOverwriteTargetIsValid(m_data->get(), m_rule.ruleTarget);
    if (valid == m_targetValid) return;
    m_targetValid = valid;
    emit targetValidChanged();
}

QString CustomRuleEditor::typeName() const { return enumName(m_rule.ruleAction); }

void CustomRuleEditor::setType(const QString& storedName) {
    const std::optional<RuleAction> action = enumFromName<RuleAction>(storedName);
    // An unknown name leaves the rule as it is. The other fields stay on a switch too: content
    // typed for DOMAIN survives a change to MATCH and is back when the user returns.
    if (!action) return;
    Rule next = m_rule;
    next.ruleAction = *action;
    apply(std::move(next));
}

bool CustomRuleEditor::hasParams() const { return ruleActionHasParams(m_rule.ruleAction); }

void CustomRuleEditor::setContent(const QString& v) {
    // The field holds a value from now on, even an empty text. save() treats empty and absent
    // alike, but against an origin without content the rule counts as changed.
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
    // The name is the one setType() takes back; the description is only the localized text shown
    // beside it.
    for (const RuleAction a : enumValues<RuleAction>())
        out << QVariantMap{{QStringLiteral("name"), enumName(a)}, {QStringLiteral("desc"), l.lookupKey(ruleActionDescKey(a))}};
    return out;
}

QVariantList CustomRuleEditor::groupTargets() const {
    // Groups and proxies come from the shared custom data and can be offered without the
    // configuration, which the rule sets and sub-rules below depend on.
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
    // Empty until the configuration is loaded; its arrival emits choicesChanged, and the picker
    // reads again.
    if (!m_data || !m_data->configValue().get()) return {};
    return toStringList(m_data->configValue().get()->ruleProviders);
}

QStringList CustomRuleEditor::subRules() const {
    if (!m_data || !m_data->configValue().get()) return {};
    return toStringList(m_data->configValue().get()->subRules);
}

bool CustomRuleEditor::save() {
    const auto& l = AppLocalizations::current();
    // The checks follow the type and stop at the first failure, so one message shows at a time. A
    // RULE_SET needs its set and a target, and a MATCH goes straight to the target check because
    // it has no content.
    if (isRuleSet() && m_rule.ruleProvider.value_or(QString()).isEmpty()) {
        showRefusal(l.proxyProvidersNotEmpty());
        return false;
    }
    if (hasContent()) {
        const QString content = m_rule.content.value_or(QString());
        // An empty content and one that would split the line are both refused, with the message
        // chosen by which of the two it is.
        if (content.isEmpty() || ruleConditionSplitsLine(m_rule.ruleAction, content)) {
            showRefusal(content.isEmpty() ? l.contentNotEmpty() : l.contentNoComma());
            return false;
        }
    }
    const bool sub = isSubRule();
    // A SUB_RULE sends traffic to its sub-rule, so that takes the place of the target as the
    // required value; the one not used is not checked.
    const std::optional<QString>& second = sub ? m_rule.subRule : m_rule.ruleTarget;
    if (!second || second->isEmpty()) {
        showRefusal(sub ? l.subRuleNotEmpty() : l.splitStrategyNotEmpty());
        return false;
    }
    if (!m_profileId || !m_deps.container) return false;
    // The id and the dropped content are set on a copy, so the open form keeps what it shows.
    Rule stored = m_rule;
    if (stored.id == -1) stored.id = snowflake().id();
    // The hidden row's value is kept while editing, but a MATCH rule has no content to store.
    if (!ruleActionHasCondition(stored.ruleAction)) stored.content.reset();
    m_deps.container->overwrite.profileCustomRulesProvider(*m_profileId).put(stored);
    return true;
}

void CustomRuleEditor::requestExit(bool fromOutside, bool deeper) {
    spawn(runExit(fromOutside, deeper), QStringLiteral("leave rule editor"));
}

QCoro::Task<> CustomRuleEditor::runExit(bool fromOutside, bool deeper) {
    // Taken before the first wait, so a dismiss() or the end of the editor during a question is
    // noticed, and the callbacks below are not run on it.
    std::weak_ptr<int> alive = m_alive;
    std::function<bool()> isChanged = [this] { return changed(); };
    std::function<bool()> saving = [this] { return save(); };
    auto deciding = exitDecision(fromOutside, deeper, std::move(isChanged), std::move(saving), alive);
    const bool close = co_await std::move(deciding);
    // A refused save or a declined question gives false here, and the sheet stays open with its
    // edits.
    if (close && alive.lock()) emit closeRequested();
}

// Expires the token of an exit still waiting for its answer, so a late answer neither stores the
// rule nor asks for a close. Later calls work with the new token.
void CustomRuleEditor::dismiss() { m_alive = std::make_shared<int>(0); }

}  // namespace vantrel
