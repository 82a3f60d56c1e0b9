/*
 * Holds a custom proxy group while it is edited, apart from the stored one. setProfileId() comes
 * first, since begin() looks the group up in that profile; begin() then fills both m_group and
 * m_origin, and their difference is what changed() reports. Setters build a modified copy and pass
 * it to apply(), the one place that replaces m_group, emits signals and rechecks validity. Saving,
 * deleting and leaving end the session, and the two that wait for an answer check m_alive before
 * going on.
 */
#include "views/overwrite/proxy_group_editor.h"

#include <functional>

#include "common/snowflake.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/custom_overwrite_validity.h"
#include "providers/global_state.h"
#include "views/overwrite/custom_editing.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

namespace {

// Digits only; anything else leaves the number absent.
std::optional<qint64> parseCount(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit()) return std::nullopt;
    // The digit check has already turned away signs and spaces, which toLongLong() would take;
    // `ok` catches numbers too large for 64 bits. So "05" gives 5, while "+5" gives no value.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

ProxyGroup newGroup() {
    ProxyGroup g;
    // The id -1 marks a group not stored yet: isNew() tests for it and save() replaces it with a
    // real id.
    g.id = -1;
    g.name = QString();
    g.type = GroupType::Selector;
    return g;
}

}  // namespace

ProxyGroupEditor::ProxyGroupEditor(QObject* parent)
    : QObject(parent), m_deps(overwriteDeps()), m_group(newGroup()), m_origin(newGroup()) {}

ProxyGroupEditor::~ProxyGroupEditor() = default;

void ProxyGroupEditor::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_profileId) return;
    m_profileId = value;
    // The previous profile's subscriptions and data are dropped before the same members are filled
    // for the next one.
    m_subscriptions.clear();
    m_data.reset();
    if (m_profileId)
        m_data = followEditorData(m_deps, *m_profileId, m_subscriptions, [this] {
            updateValidity();
            emit namesChanged();
        }, [this] { emit namesChanged(); });
    emit profileIdChanged();
    // Needed here as well: without a profile no callback is set up, and both flags must return to
    // true.
    updateValidity();
}

void ProxyGroupEditor::begin(const QString& groupId) {
    const std::optional<qint64> value = parseRowId(groupId);
    // Remains the starting point when the id does not parse, the profile or container is absent,
    // or no stored group has that id.
    ProxyGroup start = newGroup();
    if (value && m_profileId && m_deps.container)
        for (const ProxyGroup& g : m_deps.container->overwrite.proxyGroupsProvider(*m_profileId).get())
            if (g.id == *value) start = g;
    begin(start);
}

void ProxyGroupEditor::begin(const ProxyGroup& group) {
    // Taken before m_origin changes. If the working copy already equals the new group, apply()
    // returns early, and the check below is what reports that the edits no longer count as
    // changes.
    const bool wasChanged = changed();
    m_origin = group;
    apply(group);
    if (wasChanged != changed()) emit changedChanged();
}

void ProxyGroupEditor::apply(ProxyGroup next) {
    // A field that writes back its own value ends here, without signals that could set off another
    // write.
    if (next == m_group) return;
    // The new group is in place before the first signal, so handlers that read any property see
    // the finished edit.
    const ProxyGroup before = std::exchange(m_group, std::move(next));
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
    updateValidity();
}

// Without profile data there is nothing to check against, so both lists count as valid. A signal
// goes out only when a flag flips.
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

// Null without profile data or while there is no configuration; otherwise it points to the
// provider's value, so fetch it again rather than keep it.
const ClashConfig* ProxyGroupEditor::config() const {
    if (!m_data || !m_data->configValue().get()) return nullptr;
    return &*m_data->configValue().get();
}

// Copies the group, changes one field and leaves comparison and signals to apply(). An optional
// field becomes present with whatever value is given.
#define VANTREL_EDIT(field, value)   \
    do {                             \
        ProxyGroup next = m_group;   \
        next.field = value;          \
        apply(std::move(next));      \
    } while (false)

void ProxyGroupEditor::setName(const QString& v) { VANTREL_EDIT(name, v); }
void ProxyGroupEditor::setTypeIndex(int index) {
    // The index serves both as a place in the name list and as the enum's number, so the two must
    // keep the same order. The check also drops -1, which a ComboBox reports when nothing is
    // selected.
    if (index < 0 || index >= int(groupTypeValueList().size())) return;
    VANTREL_EDIT(type, static_cast<GroupType>(index));
}
QString ProxyGroupEditor::typeName() const { return groupTypeValueList()[std::size_t(m_group.type)]; }
QStringList ProxyGroupEditor::typeOptions() const { return toStringList(groupTypeValueList()); }
void ProxyGroupEditor::setIcon(const QString& v) { VANTREL_EDIT(icon, v); }
// Storing false is not the same as leaving the field absent, though hidden() reads both as false.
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
    // Absent shows as empty text, and parseCount() turns empty text back into absent.
    return m_group.maxFailedTimes ? QString::number(*m_group.maxFailedTimes) : QString();
}
// Text such as "3x" clears the number rather than keeping the earlier one.
void ProxyGroupEditor::setMaxFailedTimes(const QString& v) { VANTREL_EDIT(maxFailedTimes, parseCount(v)); }
QString ProxyGroupEditor::interval() const { return m_group.interval ? QString::number(*m_group.interval) : QString(); }
void ProxyGroupEditor::setInterval(const QString& v) { VANTREL_EDIT(interval, parseCount(v)); }
void ProxyGroupEditor::setIncludeAllProxies(bool v) { VANTREL_EDIT(includeAllProxies, v); }
void ProxyGroupEditor::setIncludeAllProviders(bool v) { VANTREL_EDIT(includeAllProviders, v); }

#undef VANTREL_EDIT

QStringList ProxyGroupEditor::proxies() const { return toStringList(list(QStringLiteral("proxies"))); }
QStringList ProxyGroupEditor::use() const { return toStringList(list(QStringLiteral("use"))); }

std::vector<QString> ProxyGroupEditor::list(const QString& kind) const {
    // Any kind other than "use" selects the members, here and in setList().
    const auto& field = kind == QLatin1String("use") ? m_group.use : m_group.proxies;
    return field.value_or(std::vector<QString>{});
}

void ProxyGroupEditor::setList(const QString& kind, std::vector<QString> names) {
    ProxyGroup next = m_group;
    (kind == QLatin1String("use") ? next.use : next.proxies) = std::move(names);
    apply(std::move(next));
}

// A missing profile or container refuses without a message; an empty or duplicate name shows one.
bool ProxyGroupEditor::save() {
    const auto& l = AppLocalizations::current();
    if (m_group.name.isEmpty()) {  // names are not trimmed: spaces pass
        showRefusal(l.proxyGroupNameEmpty());
        return false;
    }
    if (!m_profileId || !m_deps.container) return false;
    // The new id goes to a copy, so after a refusal the editor still holds a new group and can try
    // again.
    ProxyGroup stored = m_group;
    if (stored.id == -1) stored.id = snowflake().id();
    if (!m_deps.container->overwrite.proxyGroupsProvider(*m_profileId).put(stored)) {
        showRefusal(l.proxyGroupNameDuplicate());
        return false;
    }
    return true;
}

void ProxyGroupEditor::deleteGroup() { spawn(runDelete(), QStringLiteral("delete custom group")); }

QCoro::Task<> ProxyGroupEditor::runDelete() {
    // A new group has nothing stored to delete.
    if (isNew() || !m_profileId || !m_deps.container) co_return;
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(AppLocalizations::current().confirmDeleteProxyGroup());
    const std::optional<bool> answer = co_await std::move(asking);
    // The sheet may have been dismissed while the question was open; a dialog closed without an
    // answer counts as no.
    if (!alive.lock() || !answer || !*answer) co_return;
    // Under the name it is stored with, whatever the field shows now.
    ProxyGroups& groups = m_deps.container->overwrite.proxyGroupsProvider(*m_profileId);
    // Found by id because the name may have been edited without saving: a group stored as A and
    // retyped as B is deleted as A. The loop stops right after del(), which may alter the list it
    // walks.
    for (const ProxyGroup& g : groups.get())
        if (g.id == m_group.id) {
            groups.del(g.name);
            break;
        }
    // Also reached when no stored group has the id any more; the sheet closes all the same.
    emit closeRequested();
}

void ProxyGroupEditor::requestExit(bool fromOutside, bool deeper) {
    spawn(runExit(fromOutside, deeper), QStringLiteral("leave group editor"));
}

QCoro::Task<> ProxyGroupEditor::runExit(bool fromOutside, bool deeper) {
    std::weak_ptr<int> alive = m_alive;
    std::function<bool()> isChanged = [this] { return changed(); };
    std::function<bool()> saving = [this] { return save(); };
    auto deciding = exitDecision(fromOutside, deeper, std::move(isChanged), std::move(saving), alive);
    // The decision may arrive after the sheet was dismissed, so the guard is checked once more
    // before closing.
    const bool close = co_await std::move(deciding);
    if (close && alive.lock()) emit closeRequested();
}

// Replacing the pointer expires the weak references held by waiting tasks while the editor itself
// lives on; operations started later take the new one.
void ProxyGroupEditor::dismiss() { m_alive = std::make_shared<int>(0); }

}  // namespace vantrel
