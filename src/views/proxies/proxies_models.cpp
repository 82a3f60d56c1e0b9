/*
 * Backs the proxies page with four view models (page state, tabs, the cards of one group, style
 * settings) that sit between QML and the application's state. Each finds the container through
 * proxiesViewContext, subscribes to providers in its constructor, and turns provider changes into
 * Qt signals. Writes go the other way, through a provider or an action, and the changed state
 * comes back through those subscriptions. Without a container the constructors return early and
 * the models keep their default values. Delay tests run as coroutines that may outlive the model
 * that started them.
 */
#include "views/proxies/proxies_models.h"

#include <algorithm>

#include <QPointer>

#include "common/string_ext.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "l10n/app_localizations.h"
#include "models/group_computation.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/proxies/proxies_context.h"
#include "views/proxies/proxy_card.h"
#include "widgets/models/emoji_text.h"

// Declared at global scope because the same declaration inside the namespace would name a
// different function.
void qml_register_types_Vantrel_Proxies();

namespace vantrel {

namespace {

// May be null, so callers test the result. It is looked up on each call and not kept.
AppContainer* container() { return proxiesViewContext().container; }

AppActions* actionsOrNull() { return proxiesViewContext().actions; }

template <typename E>
QString nameOf(E value) {
    return enumName(value);
}

// Writes one enum field of the style settings, chosen by a member pointer that also fixes E. Text
// that names no value of E leaves the settings untouched.
template <typename E>
void updateStyle(const QString& text, E ProxiesStyleProps::*field) {
    AppContainer* c = container();
    const std::optional<E> value = enumFromName<E>(text);
    if (!c || !value) return;
    // Cell::update stores only a record that differs, so the selected card changes nothing.
    c->settings.proxiesStyleSettingProvider.update([&](ProxiesStyleProps props) {
        // props is a copy of the current record, so the other fields keep their values.
        props.*field = *value;
        return props;
    });
}

}  // namespace

// ---------------------------------------------------------------- page

ProxiesPageModel::ProxiesPageModel(QObject* parent) : QObject(parent) {
    AppContainer* c = container();
    if (!c) return;
    // The starting values are read without signals. The listeners below compare against them and
    // speak up only on a real change.
    m_hasProviders = !c->app.providersProvider().empty();
    m_isTab = c->settings.proxiesStyleSettingProvider().type == ProxiesType::tab;
    m_loading = globalState().loading(LoadingTag::proxies).get();
    m_subscriptions += c->app.providersProvider.listen([this](const auto&, const std::vector<ExternalProvider>& next) {
        // What counts is whether the list is empty: going from two providers to three is silent,
        // going from one to none is signalled.
        if (m_hasProviders == !next.empty()) return;
        m_hasProviders = !next.empty();
        emit hasProvidersChanged();
    });
    m_subscriptions += c->settings.proxiesStyleSettingProvider.listen([this](const auto&, const ProxiesStyleProps& next) {
        const bool tab = next.type == ProxiesType::tab;
        if (m_isTab == tab) return;
        m_isTab = tab;
        emit isTabChanged();
    });
    m_subscriptions += globalState().loading(LoadingTag::proxies).state().listen([this](const bool&, const bool& next) {
        if (m_loading == next) return;
        m_loading = next;
        emit loadingChanged();
    });
    m_subscriptions += c->app.currentPageLabelProvider.listen([this](const PageLabel& previous, const PageLabel& next) {
        // Fires on the step away from the proxies page, not on moves between two other pages.
        if (previous == PageLabel::proxies && next != PageLabel::proxies) emit pageLeft();
    });
    m_subscriptions += c->app.queryProvider(QueryTag::proxies).listen([this](const auto&, const auto&) { emit queryChanged(); });
}

QString ProxiesPageModel::query() const {
    AppContainer* c = container();
    return c ? c->app.queryProvider(QueryTag::proxies)() : QString();
}

void ProxiesPageModel::search(const QString& text) {
    if (AppContainer* c = container()) c->app.queryProvider(QueryTag::proxies).set(text);
}

// ---------------------------------------------------------------- tabs

ProxiesTabModel::ProxiesTabModel(QObject* parent) : QObject(parent) {
    AppContainer* c = container();
    if (!c) return;
    // The provider reports later changes, so the refresh below loads the state that already
    // exists.
    m_subscriptions += c->views.proxiesTabStateProvider.listen([this](const auto&, const auto&) { refresh(); });
    refresh();
}

QStringList ProxiesTabModel::groupNames() const {
    QStringList names;
    for (const QString& name : m_keeper.names()) names << name;
    return names;
}

QString ProxiesTabModel::cardType() const { return nameOf(m_cardType); }

// Copies the tab state into the model field by field, signalling what differs. The keeper comes
// last, so handlers of controllerChanged already see the new columns, card type and current group.
void ProxiesTabModel::refresh() {
    AppContainer* c = container();
    if (!c) return;
    const ProxiesTabState& state = c->views.proxiesTabStateProvider();
    std::vector<QString> names;
    names.reserve(state.groups.size());
    for (const Group& group : state.groups) names.push_back(group.name);
    // Must be read before the card type is replaced. The comparison further down would otherwise
    // set the new height against itself.
    const double height = itemHeight();
    if (m_columns != state.columns) {
        m_columns = state.columns;
        emit columnsChanged();
    }
    if (m_cardType != state.proxyCardType) {
        m_cardType = state.proxyCardType;
        emit cardTypeChanged();
    }
    if (height != itemHeight()) emit itemHeightChanged();
    // Having no current group shows as an empty string, while the keeper below still receives the
    // optional.
    const QString current = state.currentGroupName.value_or(QString());
    if (m_currentGroupName != current) {
        m_currentGroupName = current;
        emit currentGroupNameChanged();
    }
    if (m_keeper.update(names, state.currentGroupName)) {
        emit controllerChanged();
        // The tab it opens on becomes the current group, as a tab change would.
        if (m_keeper.hasController()) selectTab(m_keeper.initialIndex());
    }
}

// Shared by the three line height setters. Returning on an equal value keeps a QML binding that
// writes the same height again from raising more signals.
void ProxiesTabModel::setLines(double TextLineHeights::*field, double value) {
    if (m_lines.*field == value) return;
    m_lines.*field = value;
    emit linesChanged();
    emit itemHeightChanged();
}

void ProxiesTabModel::setBodyMediumHeight(double value) { setLines(&TextLineHeights::bodyMedium, value); }
void ProxiesTabModel::setBodySmallHeight(double value) { setLines(&TextLineHeights::bodySmall, value); }
void ProxiesTabModel::setLabelSmallHeight(double value) { setLines(&TextLineHeights::labelSmall, value); }

// Turns a tab position into a group name and makes that group current. With three groups, index 2
// is accepted, while 3 and -1 are ignored.
void ProxiesTabModel::selectTab(int index) {
    AppContainer* c = container();
    if (!c || index < 0) return;
    const auto& groups = c->views.proxiesTabStateProvider().groups;
    if (index >= int(groups.size())) return;
    // The name is taken now, not inside the timer: the groups may be reordered before it fires,
    // and the index could then mean another group.
    const QString name = groups[size_t(index)].name;
    // After the current frame, as the tab bar settles.
    QPointer<ProxiesTabModel> self = this;
    QTimer::singleShot(0, this, [self, name] {
        if (!self) return;
        if (AppActions* actions = actionsOrNull()) actions->proxiesAction().updateCurrentGroupName(name);
    });
}

// Returns the tab position of the named group, or -1 if no tab has it. With tabs A, B and C,
// choosing B returns 1. Unlike selectTab it updates the current group at once.
int ProxiesTabModel::chooseGroup(const QString& name) {
    const auto& names = m_keeper.names();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return -1;
    if (AppActions* actions = actionsOrNull()) actions->proxiesAction().updateCurrentGroupName(name);
    return int(it - names.begin());
}

// Starts one test over the current group's proxies; calls made while m_testing is set do nothing.
// Without a controller or a matching group the list stays empty, yet the run goes ahead and
// delayTestFinished still follows.
void ProxiesTabModel::delayTestCurrentGroup() {
    AppContainer* c = container();
    if (!c || m_testing) return;
    std::vector<Proxy> proxies;
    std::optional<QString> testUrl;
    const ProxiesTabState& state = c->views.proxiesTabStateProvider();
    if (m_keeper.hasController() && state.currentGroupName)
        if (const Group* group = findGroup(state.groups, *state.currentGroupName)) {
            // Copied, because the test runs on after this call and the state may be replaced
            // meanwhile.
            proxies.assign(group->all.begin(), group->all.end());
            testUrl = group->testUrl;
        }
    // Checked before the flag is raised. Returning after that would leave m_testing set with no
    // coroutine to clear it.
    if (!m_ports && !actionsOrNull()) return;
    m_testing = true;
    emit testingChanged();
    spawn(runDelayTest(this, m_ports ? *m_ports : appDelayTestPorts(), std::move(proxies), std::move(testUrl)),
          QStringLiteral("delay test"));
}

// Static, with parameters taken by value, so they live in the coroutine's frame and nothing
// depends on the model surviving. A std::exception is logged here, so a failed test still reaches
// the lines that clear the flag.
QCoro::Task<> ProxiesTabModel::runDelayTest(QPointer<ProxiesTabModel> self, DelayTestPorts ports,
                                            std::vector<Proxy> proxies, std::optional<QString> testUrl) {
    try {
        auto testing = delayTest(std::move(ports), std::move(proxies), std::move(testUrl));
        co_await std::move(testing);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("delay test: ") + errorText(e));
    }
    // The model may have been destroyed while the test was awaited.
    if (!self) co_return;
    // Cleared before the signals, so a handler that starts another test is not turned away.
    self->m_testing = false;
    emit self->testingChanged();
    emit self->delayTestFinished();
}

// ---------------------------------------------------------------- one group

ProxyGroupModel::ProxyGroupModel(QObject* parent) : QAbstractListModel(parent) {
    // With an interval of 0 the timer fires once control returns to the event loop, then stays
    // idle until scheduleRefresh starts it again.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &ProxyGroupModel::refresh);
    AppContainer* c = container();
    if (!c) return;
    // Bursts of delay results come in one turn of the event loop: one pass over the rows.
    auto later = [this](const auto&, const auto&) { scheduleRefresh(); };
    // The sources share one callback that ignores its arguments, since refresh reads everything
    // afresh.
    m_subscriptions += c->views.proxiesTabStateProvider.listen(later);
    m_subscriptions += c->app.groupsProvider.listen(later);
    m_subscriptions += c->derived.selectedMapProvider.listen(later);
    m_subscriptions += c->app.delayDataSourceProvider.listen(later);
    m_subscriptions += c->settings.appSettingProvider.listen(later);
}

// Refreshes directly instead of through the timer, so the new group's rows are in place on return.
// During groupNameChanged the rows are still those of the previous group.
void ProxyGroupModel::setGroupName(const QString& name) {
    if (m_groupName == name) return;
    m_groupName = name;
    emit groupNameChanged();
    refresh();
}

void ProxyGroupModel::scheduleRefresh() {
    if (!m_refresh.isActive()) m_refresh.start();
}

// Brings rows, made cards and selected index up to date. If the proxy names, their order and the
// group type are unchanged, rows stay and only altered cards are reported, which lets a view keep
// its delegates. Otherwise the model is reset.
void ProxyGroupModel::refresh() {
    // A direct call covers whatever the timer was waiting to do.
    m_refresh.stop();
    AppContainer* c = container();
    const Group* shown = c ? findGroup(c->views.proxiesTabStateProvider().groups, m_groupName) : nullptr;
    std::optional<Group> group;
    // The proxies are left out of this copy because m_proxies holds them.
    if (shown) group = Group{shown->type, {}, shown->now, shown->hidden, shown->testUrl, shown->icon, shown->name};
    const QList<Proxy> proxies = shown ? shown->all : QList<Proxy>{};
    // This form of std::equal also compares lengths, so an added or removed proxy counts as a
    // difference.
    const bool sameNames = std::equal(proxies.begin(), proxies.end(), m_proxies.begin(), m_proxies.end(),
                                      [](const Proxy& a, const Proxy& b) { return a.name == b.name; });
    // A group missing before or now is never the same kind, so losing or gaining the group takes
    // the reset path.
    const bool sameKind = group && m_group && group->type == m_group->type;
    if (sameNames && sameKind) {
        // Replaced before the maker is built, so that cards are compared against the new group.
        m_group = std::move(group);
        m_proxies = proxies;
        // Only what changed in the cards made so far is told, in runs of neighbouring rows.
        const CardRowMaker maker(*m_group, *c);
        // The bounds of the run being gathered, -1 while there is none. If cards 3, 4, 5 and 9
        // changed, met in that order, dataChanged goes out for 3 to 5 and then for 9 alone.
        int first = -1;
        int last = -1;
        // Rows without a card have not been read through data() since the last reset, so skipping
        // them leaves nothing stale.
        for (auto& [row, card] : m_cards) {
            CardRow next = maker.make(m_proxies.at(row));
            if (next == card) continue;
            card = std::move(next);
            if (first >= 0 && row == last + 1) {
                last = row;
                continue;
            }
            if (first >= 0) emit dataChanged(index(first), index(last));
            first = last = row;
        }
        // The loop reports a run only when the next one begins, so the last is still open here.
        if (first >= 0) emit dataChanged(index(first), index(last));
    } else {
        const int before = int(m_proxies.size());
        beginResetModel();
        m_group = std::move(group);
        m_proxies = proxies;
        // Cards are keyed by row and would now describe other proxies. They must go before
        // endResetModel, when views start reading again.
        m_cards.clear();
        endResetModel();
        if (before != int(m_proxies.size())) emit countChanged();
    }
    // Using c is sound whenever m_group is set, since a group is found only through a container.
    // Without a group the index falls back to 0.
    const int selectedIndex =
        m_group ? selectedProxyIndex(m_proxies, selectedProxyName(c->app.groupsProvider(),
                                                                  c->derived.selectedMapProvider(), m_group->name))
                : 0;
    if (m_selectedIndex != selectedIndex) {
        m_selectedIndex = selectedIndex;
        emit selectedIndexChanged();
    }
}

// Returns the card of a row, making it and its neighbours on first use. The row must be within
// m_proxies. The reference points into m_cards and must not be held across a refresh.
const CardRow& ProxyGroupModel::card(int row) const {
    if (const auto it = m_cards.find(row); it != m_cards.end()) return it->second;
    AppContainer* c = container();
    // With no state to consult, the card carries just the proxy. It is stored too, until a refresh
    // replaces or drops it.
    if (!m_group || !c) return m_cards.emplace(row, CardRow{m_proxies.at(row)}).first->second;
    // About two screens of cards around it, with one look at the state.
    constexpr int kBefore = 16;
    constexpr int kAfter = 48;
    const CardRowMaker maker(*m_group, *c);
    // An exclusive end: row 100 in a long list makes cards 84 to 147, while row 5 of 30 makes 0 to
    // 29.
    const int end = std::min(int(m_proxies.size()), row + kAfter);
    for (int i = std::max(0, row - kBefore); i < end; ++i)
        if (!m_cards.count(i)) m_cards.emplace(i, maker.make(m_proxies.at(i)));
    // The row lies inside its own window, so the lookup finds it.
    return m_cards.at(row);
}

int ProxyGroupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_proxies.size()); }

QVariant ProxyGroupModel::data(const QModelIndex& index, int role) const {
    // Rejects foreign, nested and out-of-range indexes before card(), which relies on a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CardRow& row = card(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case NameRole: return row.proxy.name;
        case DisplayNameRole: return row.displayName;
        case TypeRole: return shownProxyType(row.proxy.type);
        case DescriptionRole: return row.description;
        case BannerRole: return row.banner;
        case BannerTextRole: return row.banner ? row.displayName : QString();
        case SelectedRole: return row.selected;
        case PinnedRole: return row.pinned;
        // Depends on the group's type alone, so it is the same for all rows.
        case PinnableRole: return m_group && showsPinMark(m_group->type);
        case DelayLookRole: return delayLookName(row.delay);
        case DelayTextRole: return delayText(row.delay, AppLocalizations::current().mwTimeout());
        case DelayColorRole: return delayColor(row.delay);
        default: return {};
    }
}

QHash<int, QByteArray> ProxyGroupModel::roleNames() const {
    return {{NameRole, "name"},
            {DisplayNameRole, "displayName"},
            {TypeRole, "proxyType"},
            {DescriptionRole, "description"},
            {BannerRole, "banner"},
            {BannerTextRole, "bannerText"},
            {SelectedRole, "selected"},
            {PinnedRole, "pinned"},
            {PinnableRole, "pinnable"},
            {DelayLookRole, "delayLook"},
            {DelayTextRole, "delayText"},
            {DelayColorRole, "delayColor"}};
}

// Info banners occupy rows like proxies do but cannot be selected, so a pick on one is ignored.
void ProxyGroupModel::pick(int row) {
    if (row < 0 || row >= int(m_proxies.size()) || !m_group || isInfoBanner(m_proxies.at(row).name)) return;
    pickProxy(*m_group, m_proxies.at(row).name);
}

// Tests a single row. Unlike the group test it keeps no flag here, so this method does not refuse
// a second call.
void ProxyGroupModel::testDelay(int row) {
    if (row < 0 || row >= int(m_proxies.size()) || !m_group) return;
    if (!m_ports && !actionsOrNull()) return;
    spawn(proxyDelayTest(m_ports ? *m_ports : appDelayTestPorts(), m_proxies.at(row), m_group->testUrl),
          QStringLiteral("delay test"));
}

double ProxyGroupModel::locateTarget(int columns, double itemHeight, double maxScrollExtent) const {
    const double offset = getScrollToSelectedOffset(m_selectedIndex, columns, itemHeight);
    // The qualifier is needed because the member function hides the free function of the same
    // name. No target becomes -1 for QML.
    return vantrel::locateTarget(offset, maxScrollExtent).value_or(-1);
}

QString ProxyGroupModel::elideName(const QString& text, const QFont& font, double width, int maxLines) const {
    return elideToLines(text, font, width, maxLines);
}

double ProxyGroupModel::storedOffset() const {
    AppContainer* c = container();
    const std::optional<qint64> id = c ? c->settings.currentProfileIdProvider() : std::nullopt;
    // The key joins profile and group, so the same group name under two profiles has separate
    // offsets. storeOffset must build it in the same way.
    return tabScrollOffsets().offset(tabScrollKey(id, m_groupName));
}

void ProxyGroupModel::storeOffset(double offset) const {
    AppContainer* c = container();
    const std::optional<qint64> id = c ? c->settings.currentProfileIdProvider() : std::nullopt;
    tabScrollOffsets().store(tabScrollKey(id, m_groupName), offset);
}

// ---------------------------------------------------------------- settings

ProxiesSettingModel::ProxiesSettingModel(QObject* parent) : QObject(parent) {
    AppContainer* c = container();
    if (!c) return;
    // Each field tells only of its own change.
    m_subscriptions += c->settings.proxiesStyleSettingProvider.listen(
        [this](const ProxiesStyleProps& previous, const ProxiesStyleProps& next) {
            // Independent tests, not a chain: one update that alters two fields sends two signals.
            if (previous.type != next.type) emit typeChanged();
            if (previous.sortType != next.sortType) emit sortTypeChanged();
            if (previous.layout != next.layout) emit layoutChanged();
            if (previous.iconStyle != next.iconStyle) emit iconStyleChanged();
            if (previous.cardType != next.cardType) emit cardTypeChanged();
        });
}

namespace {
// Read on every call, so the getters below need no cached copy. Without a container they report
// the default style.
ProxiesStyleProps currentStyle() {
    AppContainer* c = container();
    return c ? c->settings.proxiesStyleSettingProvider() : ProxiesStyleProps{};
}
}  // namespace

QString ProxiesSettingModel::type() const { return nameOf(currentStyle().type); }
QString ProxiesSettingModel::sortType() const { return nameOf(currentStyle().sortType); }
QString ProxiesSettingModel::layout() const { return nameOf(currentStyle().layout); }
QString ProxiesSettingModel::iconStyle() const { return nameOf(currentStyle().iconStyle); }
QString ProxiesSettingModel::cardType() const { return nameOf(currentStyle().cardType); }
// The setters emit nothing themselves. The stored change returns through the constructor's
// listener, which also catches changes made elsewhere.
void ProxiesSettingModel::setType(const QString& value) { updateStyle(value, &ProxiesStyleProps::type); }
void ProxiesSettingModel::setSortType(const QString& value) { updateStyle(value, &ProxiesStyleProps::sortType); }
void ProxiesSettingModel::setLayout(const QString& value) { updateStyle(value, &ProxiesStyleProps::layout); }
void ProxiesSettingModel::setIconStyle(const QString& value) { updateStyle(value, &ProxiesStyleProps::iconStyle); }
void ProxiesSettingModel::setCardType(const QString& value) { updateStyle(value, &ProxiesStyleProps::cardType); }

void registerProxiesQmlModule() {
    // A static local is initialised once, so repeated calls register nothing more. The comma
    // expression supplies a value, as the registration function returns void.
    static const bool registered = (qml_register_types_Vantrel_Proxies(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
