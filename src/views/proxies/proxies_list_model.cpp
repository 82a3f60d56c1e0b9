/*
 * Shows the proxies list as a sliding window over a computed layout, so that the view holds only
 * items near the viewport. Provider changes are gathered by a zero timer into refresh(), which
 * rebuilds groups, headers and cards, lays them out again and tells the view as little as it can.
 * Scrolling goes through the viewport setters, which move the window and the pinned header.
 * m_groups, m_headers, m_cards and the layout's group numbers share one index, so they must be
 * replaced together.
 */
#include "views/proxies/proxies_list_model.h"

#include <algorithm>

#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "enum/enum_traits.h"
#include "providers/app_container.h"
#include "views/proxies/proxies_context.h"
#include "views/proxies/proxy_card.h"
#include "widgets/models/emoji_text.h"

namespace vantrel {

namespace {

AppContainer* listContainer() { return proxiesViewContext().container; }

}  // namespace

// The timer is set up before the first listener because every listener goes through it. Without a
// container the model subscribes to nothing and stays empty.
ProxiesListModel::ProxiesListModel(QObject* parent) : QAbstractListModel(parent) {
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &ProxiesListModel::refresh);
    AppContainer* c = listContainer();
    if (!c) return;
    // Bursts of delay results come in one turn of the event loop: one pass.
    auto later = [this](const auto&, const auto&) { scheduleRefresh(); };
    m_subscriptions += c->views.proxiesListStateProvider.listen(later);
    m_subscriptions += c->app.groupsProvider.listen(later);
    m_subscriptions += c->derived.selectedMapProvider.listen(later);
    m_subscriptions += c->app.delayDataSourceProvider.listen(later);
    m_subscriptions += c->settings.appSettingProvider.listen(later);
    m_subscriptions += c->settings.proxiesStyleSettingProvider.listen(later);
    // The first fill is done directly and does not wait for the timer, so a view attached after
    // construction finds its rows.
    refresh();
}

// A pending shot already covers later changes, since refresh() reads the providers when it runs
// and not when it is asked for.
void ProxiesListModel::scheduleRefresh() {
    if (!m_refresh.isActive()) m_refresh.start();
}

QString ProxiesListModel::cardType() const { return enumName(m_cardType); }
QString ProxiesListModel::iconStyle() const { return enumName(m_iconStyle); }

// Collects the new state in locals first and compares it with the members before replacing them.
// That comparison decides between a rebuilt window and single dataChanged signals.
void ProxiesListModel::refresh() {
    // When refresh() is called directly, a shot still waiting would only repeat the same work.
    m_refresh.stop();
    AppContainer* c = listContainer();
    ProxiesListState state;
    if (c) state = c->views.proxiesListStateProvider();
    std::vector<HeaderInfo> headers;
    std::vector<GroupCards> cards;
    const std::vector<Group> all = c ? c->app.groupsProvider() : std::vector<Group>{};
    for (const Group& group : state.groups) {
        HeaderInfo header;
        header.name = group.name;
        header.typeName = enumName(group.type);
        header.icon = group.icon;
        header.expanded = state.currentUnfoldSet.contains(group.name);
        GroupCards groupCards;
        // Dereferencing the container is fine here: without one, state.groups is empty and the
        // loop does not run. Cards are built for unfolded groups only; a folded group keeps just
        // its selected name, which its header and locateTarget() need.
        if (header.expanded) groupCards = buildGroupCards(group, *c);
        else if (c) groupCards.selectedName = selectedProxyName(all, c->derived.selectedMapProvider(), group.name);
        // Only the header's text is trimmed. The name kept in groupCards stays exact, because
        // locateTarget() compares it with proxy names.
        header.selectedName = groupCards.selectedName.value_or(QString()).trimmed();
        headers.push_back(std::move(header));
        cards.push_back(std::move(groupCards));
    }
    if (c) {
        const ProxiesIconStyle iconStyle = c->settings.proxiesStyleSettingProvider().iconStyle;
        if (m_iconStyle != iconStyle) {
            m_iconStyle = iconStyle;
            emit iconStyleChanged();
        }
    }
    // Columns and card type must be taken over before relayout(), which reads both to size the
    // rows.
    if (m_columns != state.columns) {
        m_columns = state.columns;
        emit columnsChanged();
    }
    if (m_cardType != state.proxyCardType) {
        m_cardType = state.proxyCardType;
        emit cardTypeChanged();
        emit heightsChanged();
    }

    // The sizes are compared first because this form of std::equal takes its length from the first
    // range alone. Groups count as the same when names, order and fold states agree; other header
    // differences are handled per row.
    const bool sameGroups = headers.size() == m_headers.size() &&
                            std::equal(headers.begin(), headers.end(), m_headers.begin(), [](const auto& a, const auto& b) {
                                return a.name == b.name && a.expanded == b.expanded;
                            });
    std::vector<bool> headerChanged(headers.size(), false);
    if (sameGroups)
        for (size_t g = 0; g < headers.size(); ++g) headerChanged[g] = !(headers[g] == m_headers[g]);
    // The old cards are kept for the row comparison further down, after m_cards has received the
    // new ones.
    const std::vector<GroupCards> oldCards = std::move(m_cards);
    const int groupsBefore = groupCount();
    m_groups = std::move(state.groups);
    m_headers = std::move(headers);
    m_cards = std::move(cards);
    const std::vector<ProxiesListItem> oldItems = m_layout.items;
    // Passing false leaves the window alone, since whether it must be rebuilt is known only after
    // the items have been compared.
    relayout(false);
    // The groups can be the same while the items differ: with 2 columns, growing from 4 to 6
    // proxies adds a card row and shifts everything below it.
    const bool structural = !sameGroups || oldItems != m_layout.items;
    if (structural) {
        moveWindow(true);
    } else {
        // Only the rows near the viewport are told, and only those that changed.
        int firstChanged = -1;
        // The loop goes one step past the window, where `changed` stays false, so that a run
        // reaching the last item is still sent. Layout indices become model rows by subtracting
        // m_first: item 12 in a window starting at 10 is row 2.
        for (int i = m_first; i <= m_last; ++i) {
            bool changed = false;
            if (i < m_last) {
                const ProxiesListItem& item = m_layout.items[size_t(i)];
                const size_t g = size_t(item.group);
                if (item.kind == ProxiesListItemKind::header) changed = headerChanged[g];
                if (item.kind == ProxiesListItemKind::row) {
                    const auto& before = oldCards[g].rows;
                    const auto& after = m_cards[g].rows;
                    const auto from = size_t(item.firstProxy);
                    const auto to = from + size_t(item.proxyCount);
                    // A row list too short for this item counts as changed. Testing that first
                    // also keeps the iterators below within both vectors.
                    changed = before.size() < to || after.size() < to ||
                              !std::equal(before.begin() + long(from), before.begin() + long(to), after.begin() + long(from));
                }
            }
            if (changed && firstChanged < 0) firstChanged = i;
            if (!changed && firstChanged >= 0) {
                emit dataChanged(index(firstChanged - m_first), index(i - 1 - m_first), {HeaderRole, CardsRole});
                firstChanged = -1;
            }
        }
    }
    if (groupsBefore != groupCount()) emit groupCountChanged();
    const bool pinnedGroupChanged = m_pinned.currentIndex >= 0 && m_pinned.currentIndex < int(headerChanged.size()) &&
                                    headerChanged[size_t(m_pinned.currentIndex)];
    // updatePinned() compares only index and push offset, so new text in the same pinned header
    // would go unannounced without this signal.
    if (structural || pinnedGroupChanged) emit pinnedHeaderChanged();
    updatePinned();
}

// Needs m_groups and m_headers to be of equal length and in the same order. With `structural` set
// it also rebuilds the window and the pinned header; refresh() passes false and does those steps
// itself.
void ProxiesListModel::relayout(bool structural) {
    std::vector<int> counts;
    std::vector<bool> unfolded;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        counts.push_back(int(m_groups[g].all.size()));
        unfolded.push_back(m_headers[g].expanded);
    }
    const double before = contentHeight();
    m_layout = layoutProxiesList(counts, unfolded, m_columns, headerHeight(), itemHeight());
    if (before != contentHeight()) emit contentHeightChanged();
    if (structural) {
        moveWindow(true);
        emit pinnedHeaderChanged();
        updatePinned();
    }
}

// The window is the half-open range from m_first to m_last over the layout's items, and model row
// 0 is item m_first. At scroll position 1000 with a viewport height of 800, the cache is 400 and
// the window covers offsets 584 to 2184. `rebuild` is needed when items changed under unchanged
// indices.
void ProxiesListModel::moveWindow(bool rebuild) {
    // A screen's worth beyond each edge, so a fling finds its rows ready.
    const double cache = std::max(200.0, m_viewportHeight / 2);
    const double top = m_viewportY - kProxiesListPadding - cache;
    const double bottom = m_viewportY - kProxiesListPadding + m_viewportHeight + cache;
    const int first = std::min(m_layout.itemAt(top), int(m_layout.items.size()));
    // itemAt() gives the item at the bottom edge, and one is added because m_last is exclusive.
    // The limit matters when the edge lies past the end.
    const int last = std::max(first, std::min(m_layout.itemAt(bottom) + 1, int(m_layout.items.size())));
    if (!rebuild && first == m_first && last == m_last) return;
    // Windows that do not overlap share no rows, so the old ones are all removed before the new
    // ones are inserted.
    if (rebuild || first >= m_last || last <= m_first) {
        if (m_last > m_first) {
            beginRemoveRows({}, 0, m_last - m_first - 1);
            // rowCount() is computed from these two fields, so they may change only between the
            // begin and end calls, here and in the steps below.
            m_first = m_last = 0;
            endRemoveRows();
        }
        if (last > first) {
            beginInsertRows({}, 0, last - first - 1);
            m_first = first;
            m_last = last;
            endInsertRows();
        } else {
            m_first = m_last = first;
        }
        return;
    }
    // Overlapping windows: trim and grow at the edges only.
    if (first > m_first) {
        // Each step counts from the m_first left by the one before. Going from 10–20 to 12–23
        // removes rows 0 to 1, then inserts rows 8 to 10. Trimming first also keeps the row count
        // from growing beyond both windows.
        beginRemoveRows({}, 0, first - m_first - 1);
        m_first = first;
        endRemoveRows();
    }
    if (last < m_last) {
        beginRemoveRows({}, last - m_first, m_last - m_first - 1);
        m_last = last;
        endRemoveRows();
    }
    if (first < m_first) {
        beginInsertRows({}, 0, m_first - first - 1);
        m_first = first;
        endInsertRows();
    }
    if (last > m_last) {
        beginInsertRows({}, m_last - m_first, last - m_first - 1);
        m_last = last;
        endInsertRows();
    }
}

// The namespace is spelled out because the member pinnedHeader() hides the free function. Without
// groups the index becomes −1, for which headerVariant() gives an empty map.
void ProxiesListModel::updatePinned() {
    ProxiesListHeaderSelectorState next = vantrel::pinnedHeader(m_layout.headerOffsets, m_viewportY, headerHeight());
    if (next.currentIndex >= groupCount()) next.currentIndex = groupCount() > 0 ? 0 : -1;
    if (next == m_pinned) return;
    const bool other = next.currentIndex != m_pinned.currentIndex;
    m_pinned = next;
    emit pinnedChanged();
    // A changed push offset alone moves the header but leaves its content, so the content signal
    // is sent only for another group.
    if (other) emit pinnedHeaderChanged();
}

void ProxiesListModel::setViewportY(double value) {
    if (m_viewportY == value) return;
    m_viewportY = value;
    emit viewportChanged();
    moveWindow(false);
    updatePinned();
}

// The pinned header depends on the scroll position and not on the viewport's height, so only the
// window is moved.
void ProxiesListModel::setViewportHeight(double value) {
    if (m_viewportHeight == value) return;
    m_viewportHeight = value;
    emit viewportChanged();
    moveWindow(false);
}

double ProxiesListModel::maxScrollExtent() const { return std::max(0.0, contentHeight() - m_viewportHeight); }

namespace {
// The member pointer lets one function serve all four line heights. The result tells the setter
// whether to go on, so a binding that writes the same value again causes no new layout.
void setLine(TextLineHeights& lines, double TextLineHeights::*field, double value, bool& changed) {
    changed = lines.*field != value;
    lines.*field = value;
}
}  // namespace

// Each setter lays out with a rebuild, because a new line height can move the offsets of items
// whose indices stay the same. An unchanged value returns before any signal.
#define VANTREL_LINE_SETTER(Name, field)                         \
    void ProxiesListModel::Name(double value) {                  \
        bool changed = false;                                    \
        setLine(m_lines, &TextLineHeights::field, value, changed); \
        if (!changed) return;                                    \
        emit heightsChanged();                                   \
        relayout(true);                                          \
    }
VANTREL_LINE_SETTER(setBodyMediumHeight, bodyMedium)
VANTREL_LINE_SETTER(setBodySmallHeight, bodySmall)
VANTREL_LINE_SETTER(setLabelSmallHeight, labelSmall)
VANTREL_LINE_SETTER(setTitleMediumHeight, titleMedium)
#undef VANTREL_LINE_SETTER

int ProxiesListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_last - m_first; }

// The view's row is relative to the window, so m_first is added to reach the layout item. Header
// and card roles give an empty map or list for items of another kind.
QVariant ProxiesListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ProxiesListItem& item = m_layout.items[size_t(m_first + index.row())];
    switch (role) {
        case KindRole:
            switch (item.kind) {
                case ProxiesListItemKind::header: return QStringLiteral("header");
                case ProxiesListItemKind::gap: return QStringLiteral("gap");
                case ProxiesListItemKind::row: return QStringLiteral("row");
            }
            return {};
        // Layout offsets start below the top padding; adding it here gives the position in the
        // view's content.
        case ItemYRole: return item.offset + kProxiesListPadding;
        case ItemHeightRole: return item.extent;
        case GroupNameRole: return m_groups[size_t(item.group)].name;
        case HeaderRole: return item.kind == ProxiesListItemKind::header ? headerVariant(item.group) : QVariantMap();
        case CardsRole: return item.kind == ProxiesListItemKind::row ? cardsVariant(item) : QVariantList();
        default: return {};
    }
}

QHash<int, QByteArray> ProxiesListModel::roleNames() const {
    return {{KindRole, "kind"},           {ItemYRole, "itemY"},   {ItemHeightRole, "itemHeight"},
            {GroupNameRole, "groupName"}, {HeaderRole, "header"}, {CardsRole, "cards"}};
}

// The range check serves the pinned header too, whose index may be −1 or, during a refresh, point
// past a shortened group list.
QVariantMap ProxiesListModel::headerVariant(int group) const {
    if (group < 0 || group >= groupCount()) return {};
    const HeaderInfo& h = m_headers[size_t(group)];
    return {{QStringLiteral("name"), h.name},
            {QStringLiteral("typeName"), h.typeName},
            {QStringLiteral("selectedName"), h.selectedName},
            {QStringLiteral("icon"), h.icon},
            {QStringLiteral("expanded"), h.expanded}};
}

QVariantMap ProxiesListModel::pinnedHeader() const { return headerVariant(m_pinned.currentIndex); }

// The number passed with each card is its index in the whole group, not in this row. With 3
// columns, the second row passes 3, 4 and 5.
QVariantList ProxiesListModel::cardsVariant(const ProxiesListItem& item) const {
    QVariantList cards;
    const std::vector<CardRow>& rows = m_cards[size_t(item.group)].rows;
    const GroupType type = m_groups[size_t(item.group)].type;
    for (int i = item.firstProxy; i < item.firstProxy + item.proxyCount && i < int(rows.size()); ++i)
        cards.append(cardVariant(rows[size_t(i)], i, type));
    return cards;
}

int ProxiesListModel::groupIndex(const QString& name) const {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.name == name; });
    return it == m_groups.end() ? -1 : int(it - m_groups.begin());
}

// Any jump is requested before the set changes, while the offsets still describe what is on
// screen. m_headers is not touched here: the edited copy of the set goes to the action, and the
// fold state is read back in refresh().
void ProxiesListModel::toggle(const QString& groupName) {
    AppContainer* c = listContainer();
    AppActions* actions = proxiesViewContext().actions;
    if (!c || !actions) return;
    const int g = groupIndex(groupName);
    // When nothing can scroll, or the group is unknown, the start is 0.
    const double start = g >= 0 && maxScrollExtent() > 0 ? m_layout.headerOffsets[size_t(g)] : 0;
    if (const auto target = foldJumpTarget(start, headerHeight(), m_viewportY, m_viewportHeight, maxScrollExtent()))
        emit jumpRequested(*target);
    OrderedSet<QString> unfold = c->views.proxiesListStateProvider().currentUnfoldSet;
    if (unfold.contains(groupName)) unfold.erase(groupName);
    else unfold.insert(groupName);
    actions->proxiesAction().updateCurrentUnfoldSet(unfold);
}

double ProxiesListModel::headerOffset(int group) const {
    return group >= 0 && group < int(m_layout.headerOffsets.size()) ? m_layout.headerOffsets[size_t(group)] : -1;
}

// Gives −1 for an unknown group, which a real target cannot be since those are clamped to 0 or
// more. Without a selected name the first card's row is used.
double ProxiesListModel::locateTarget(const QString& groupName) const {
    const int g = groupIndex(groupName);
    if (g < 0) return -1;
    const double groupOffset = maxScrollExtent() > 0 ? m_layout.headerOffsets[size_t(g)] : 0;
    const QList<Proxy>& proxies = m_groups[size_t(g)].all;
    const int index = selectedProxyIndex(proxies, m_cards[size_t(g)].selectedName);
    const double selected = getScrollToSelectedOffset(index, m_columns, itemHeight());
    return listLocateTarget(groupOffset, selected, maxScrollExtent());
}

// A second request for a group under test is dropped. The name is entered before the coroutine
// starts, so that one finishing without suspending still finds it to erase. Proxies are passed as
// a copy because a refresh may replace m_groups during the test.
void ProxiesListModel::delayTestGroup(const QString& groupName) {
    const int g = groupIndex(groupName);
    if (g < 0 || m_testing.count(groupName)) return;
    if (!m_ports && !proxiesViewContext().actions) return;
    m_testing.insert(groupName);
    const Group& group = m_groups[size_t(g)];
    spawn(runDelayTest(this, m_ports ? *m_ports : appDelayTestPorts(), groupName,
                       std::vector<Proxy>(group.all.begin(), group.all.end()), group.testUrl),
          QStringLiteral("delay test"));
}

// The model is held by QPointer, which turns null if the model is destroyed while the test runs,
// so `self` is checked again after the await. A failure is logged and falls through to the
// cleanup; otherwise the group would stay marked and refuse further tests.
QCoro::Task<> ProxiesListModel::runDelayTest(QPointer<ProxiesListModel> self, DelayTestPorts ports, QString groupName,
                                             std::vector<Proxy> proxies, std::optional<QString> testUrl) {
    try {
        auto testing = delayTest(std::move(ports), std::move(proxies), std::move(testUrl));
        co_await std::move(testing);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("delay test: ") + errorText(e));
    }
    if (!self) co_return;
    self->m_testing.erase(groupName);
    emit self->delayTestFinished(groupName);
}

// The index refers to the built card rows, and these are empty for a folded group, so nothing is
// picked there. Rows marked as banner are refused as well.
void ProxiesListModel::pick(const QString& groupName, int proxyIndex) {
    const int g = groupIndex(groupName);
    if (g < 0) return;
    const std::vector<CardRow>& rows = m_cards[size_t(g)].rows;
    if (proxyIndex < 0 || proxyIndex >= int(rows.size()) || rows[size_t(proxyIndex)].banner) return;
    pickProxy(m_groups[size_t(g)], rows[size_t(proxyIndex)].proxy.name);
}

// Indexes the group's own proxies and not the card rows, so it also works while the group is
// folded. Single tests are not entered in m_testing and may overlap a group's test.
void ProxiesListModel::testDelay(const QString& groupName, int proxyIndex) {
    const int g = groupIndex(groupName);
    if (g < 0 || proxyIndex < 0 || proxyIndex >= int(m_groups[size_t(g)].all.size())) return;
    if (!m_ports && !proxiesViewContext().actions) return;
    spawn(proxyDelayTest(m_ports ? *m_ports : appDelayTestPorts(), m_groups[size_t(g)].all[size_t(proxyIndex)],
                         m_groups[size_t(g)].testUrl),
          QStringLiteral("delay test"));
}

QString ProxiesListModel::elideName(const QString& text, const QFont& font, double width, int maxLines) const {
    return elideToLines(text, font, width, maxLines);
}

// The list shares the store with the tabs. Its fixed key cannot meet one of theirs, since those
// contain "_proxiesTabList_". Before the first store the offset is 0.
double ProxiesListModel::storedOffset() const { return tabScrollOffsets().offset(QStringLiteral("proxies_list")); }

void ProxiesListModel::storeOffset(double offset) const { tabScrollOffsets().store(QStringLiteral("proxies_list"), offset); }

}  // namespace vantrel
