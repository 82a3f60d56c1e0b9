/*
 * Turns proxies into the data their cards show, and carries out a tap on a card. A CardRowMaker
 * looks up what the whole group shares once, then builds each row from it; buildGroupCards runs it
 * over a group, and cardVariant flattens a finished row into named values. pickProxy goes the
 * other way, from a tap to the stored choice.
 */
#include "views/proxies/card_rows.h"

#include "common/string_ext.h"
#include "core/actions/app_actions.h"
#include "l10n/app_localizations.h"
#include "models/group_computation.h"
#include "providers/app_container.h"
#include "views/proxies/proxies_context.h"
#include "views/proxies/proxies_geometry.h"
#include "views/proxies/proxy_card.h"

namespace vantrel {

// The default test URL is the group's own when it has a valid one, else the one in the app's
// settings.
CardRowMaker::CardRowMaker(const Group& group, AppContainer& container)
    : m_delays(container.app.delayDataSourceProvider()),
      m_defaultUrl(takeFirstValid(group.testUrl, {container.settings.appSettingProvider().testUrl})),
      m_pinnable(showsPinMark(group.type)),
      // Each card resolves its name through the groups: look them up by name.
      m_resolver(container.app.groupsProvider(), container.derived.selectedMapProvider()) {
    const OrderedMap<QString, QString>& selectedMap = container.derived.selectedMapProvider();
    // The selected name is computed from the groups and the choices; m_stored is the raw stored
    // choice, or empty when there is none. A card can therefore be selected without being pinned.
    m_selectedName = selectedProxyName(container.app.groupsProvider(), selectedMap, group.name);
    if (const QString* stored = selectedMap.get(group.name)) m_stored = *stored;
}

CardRow CardRowMaker::make(const Proxy& proxy) const {
    CardRow row;
    row.proxy = proxy;
    row.banner = isInfoBanner(proxy.name);
    row.displayName = row.banner ? infoBannerText(proxy.name) : proxyDisplayName(proxy.name);
    // A banner is a message and no real proxy, so its row keeps the defaults: no description,
    // selection, pin or delay.
    if (!row.banner) {
        row.description = shownProxyType(proxyDesc(proxy, m_resolver));
        row.selected = m_selectedName && *m_selectedName == proxy.name;
        // In a pinnable group with A stored and B selected, card A is pinned and card B is
        // selected.
        row.pinned = m_pinnable && m_stored && *m_stored == proxy.name;
        row.delay = proxyDelay(m_delays, m_resolver, proxy.name, m_defaultUrl);
    }
    return row;
}

GroupCards buildGroupCards(const Group& group, AppContainer& container) {
    const CardRowMaker maker(group, container);
    GroupCards cards;
    cards.selectedName = maker.selectedName();
    cards.rows.reserve(group.all.size());
    for (const Proxy& proxy : group.all) cards.rows.push_back(maker.make(proxy));
    // Each member gives one row, banners included, so an index into group.all is also an index
    // into rows.
    cards.selectedIndex = selectedProxyIndex(group.all, cards.selectedName);
    return cards;
}

QString delayLookName(const std::optional<int>& delay) {
    switch (delayLook(delay)) {
        case DelayLook::untested: return QStringLiteral("untested");
        case DelayLook::testing: return QStringLiteral("testing");
        case DelayLook::fast: return QStringLiteral("fast");
        case DelayLook::slow: return QStringLiteral("slow");
        case DelayLook::timeout: return QStringLiteral("timeout");
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn when a
    // look is added.
    return {};
}

// The group's type is passed in because the row knows only whether it is pinned, not whether it
// could be.
QVariantMap cardVariant(const CardRow& row, int index, GroupType groupType) {
    return {{QStringLiteral("index"), index},
            {QStringLiteral("name"), row.proxy.name},
            {QStringLiteral("displayName"), row.displayName},
            {QStringLiteral("proxyType"), shownProxyType(row.proxy.type)},
            {QStringLiteral("description"), row.description},
            {QStringLiteral("banner"), row.banner},
            {QStringLiteral("bannerText"), row.banner ? row.displayName : QString()},
            {QStringLiteral("selected"), row.selected},
            {QStringLiteral("pinned"), row.pinned},
            {QStringLiteral("pinnable"), showsPinMark(groupType)},
            {QStringLiteral("delayLook"), delayLookName(row.delay)},
            {QStringLiteral("delayText"), delayText(row.delay, AppLocalizations::current().mwTimeout())},
            {QStringLiteral("delayColor"), delayColor(row.delay)}};
}

void pickProxy(const Group& group, const QString& proxyName) {
    const ProxiesViewContext context = proxiesViewContext();
    if (!context.container) return;
    const QString* stored = context.container->derived.selectedMapProvider().get(group.name);
    const std::optional<QString> choice =
        choiceForTap(group.type, stored ? std::optional<QString>(*stored) : std::nullopt, proxyName);
    // The notice comes before the check for actions, so it needs only the container and a notify
    // callback.
    if (!choice) {
        if (context.notify) context.notify(AppLocalizations::current().notSelectedTip());
        return;
    }
    if (!context.actions) return;
    // The stored map is updated first, then the proxy change is requested with the same choice.
    context.actions->profilesAction().updateCurrentSelectedMap(group.name, *choice);
    context.actions->proxiesAction().changeProxyDebounce(group.name, *choice);
}

}  // namespace vantrel
