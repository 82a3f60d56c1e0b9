/*
 * Computes what the views show, in two layers. The free functions hold rules for seed colours,
 * group filtering, column counts, tab choice, descriptions and delays, and take their data as
 * arguments. The constructor wraps these and some smaller rules in `Computed` members, or in
 * families with one member per key, each pairing a function with the sources it watches. Several
 * members read others of the same object, so the declaration order in the class matters: a member
 * must come after those it is built from.
 */
#include "providers/view_state_providers.h"

#include <algorithm>
#include <cmath>

#include "common/string_ext.h"
#include "models/group_computation.h"
#include "providers/color_schemes.h"
#include "providers/navigation.h"

namespace vantrel {

namespace {

constexpr QRgb kNoPrimaryColor = 0xFFD8C0C3;

// `T` has to be named at each call, since it can't be deduced from a lambda passed as
// `std::function`.
template <typename T>
std::unique_ptr<Computed<T>> computed(std::function<T()> compute, std::vector<const Observable*> sources) {
    return std::make_unique<Computed<T>>(std::move(compute), std::move(sources));
}

bool isGroupTypeName(const QString& type) {
    static const std::vector<QString> names = groupTypeValueList();  // asked once per proxy card
    return std::find(names.begin(), names.end(), type) != names.end();
}

}  // namespace

// A given colour wins even when `ignoreConfig` is set; that flag only shuts out the stored colour,
// leaving `kDefaultSeedColor`.
QRgb colorSchemeSeed(const std::optional<qint64>& storedPrimaryColor, const std::optional<QRgb>& color, bool ignoreConfig) {
    if (color) return *color;
    std::optional<QRgb> stored;
    // The stored number has 64 bits and is cut to the 32 of a `QRgb` before comparing, so the
    // signed form -2572093 matches `kNoPrimaryColor` just as 0xFFD8C0C3 does.
    if (storedPrimaryColor && QRgb(*storedPrimaryColor) != kNoPrimaryColor) stored = QRgb(*storedPrimaryColor);
    if (ignoreConfig || !stored) return kDefaultSeedColor;
    return *stored;
}

GroupsState filterGroups(const GroupsState& groups, const QString& query) {
    // Returning early also keeps groups that have no members to begin with; the loop below would
    // drop them.
    if (query.isEmpty()) return groups;
    const QString lower = query.toLower();
    GroupsState filtered;
    for (const Group& group : groups.value) {
        // Copying the whole group first keeps its other fields; only the member list is rebuilt,
        // in its original order.
        Group copy = group;
        copy.all.clear();
        for (const Proxy& proxy : group.all)
            if (proxy.name.toLower().contains(lower)) copy.all.push_back(proxy);
        if (!copy.all.empty()) filtered.value.push_back(std::move(copy));
    }
    return filtered;
}

int proxiesColumnsFor(double contentWidth, ProxiesLayout layout) {
    // A width of 800 gives ceil(3.2) = 4 columns: 3 when loose, 5 when tight. A width of 250 gives
    // 1, raised to 2, so that loose still leaves one column.
    const int base = std::max(2, int(std::ceil(contentWidth / 250.0)));
    switch (layout) {
        case ProxiesLayout::loose: return base - 1;
        case ProxiesLayout::tight: return base + 1;
        case ProxiesLayout::standard: break;
    }
    return base;
}

std::optional<QString> proxiesTabGroupName(const std::vector<Group>& groups, const std::optional<QString>& stored) {
    if (groups.empty()) return stored;  // nothing to fall back to: stale or none
    // The stored name counts only while its group is in the list passed in, which may already be
    // narrowed by a search.
    if (stored && findGroup(groups, *stored)) return stored;
    // The match is case-sensitive and the list order decides when several groups qualify.
    for (const Group& group : groups)
        if (group.name.contains(u"Residential") || group.name.contains(u"Marlowen")) return group.name;
    return groups.front().name;
}

std::optional<QString> selectedProxyName(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap,
                                         const QString& groupName) {
    const Group* group = findGroup(groups, groupName);
    if (!group) return std::nullopt;
    const QString* stored = selectedMap.get(groupName);
    // Without a stored choice the group gets an empty string and settles by itself which name to
    // show.
    return group->getCurrentSelectedName(stored ? *stored : QString());
}

namespace {

// An empty resolved name is shown as an asterisk, as in "Selector(*)".
QString groupDesc(const QString& type, const QString& resolvedName) {
    return type + QLatin1Char('(') + (resolvedName.isEmpty() ? QStringLiteral("*") : resolvedName) + QLatin1Char(')');
}

// Looks up in two steps, first the test URL and then the proxy name, using `find` so that a miss
// adds nothing to the map. The URL of the resolved state goes before the default. Either miss
// gives no delay, which differs from a measured value of 0.
std::optional<int> delayOf(const DelayMap& delays, const SelectedProxyState& state, const QString& defaultTestUrl) {
    const QString url = takeFirstValid(state.testUrl, {defaultTestUrl});
    const auto forUrl = delays.find(url);
    if (forUrl == delays.end()) return std::nullopt;
    const auto delay = forUrl->second.find(state.proxyName);
    if (delay == forUrl->second.end()) return std::nullopt;
    return delay->second;
}

}  // namespace

QString proxyDesc(const Proxy& proxy, const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap) {
    // Both tests are needed: a proxy may have a group's type while no group of that name is in the
    // list, and then there is nothing to resolve.
    if (!isGroupTypeName(proxy.type) || !findGroup(groups, proxy.name)) return proxy.type;
    return groupDesc(proxy.type, computeRealSelectedProxyState(proxy.name, groups, selectedMap).proxyName);
}

QString proxyDesc(const Proxy& proxy, const SelectedProxyResolver& resolver) {
    if (!isGroupTypeName(proxy.type) || !resolver.group(proxy.name)) return proxy.type;
    return groupDesc(proxy.type, resolver.resolve(proxy.name).proxyName);
}

std::optional<int> proxyDelay(const DelayMap& delays, const std::vector<Group>& groups,
                              const OrderedMap<QString, QString>& selectedMap, const QString& proxyName,
                              const QString& defaultTestUrl) {
    return delayOf(delays, computeRealSelectedProxyState(proxyName, groups, selectedMap), defaultTestUrl);
}

// Differs from the overload above only in who resolves the name; both leave the lookup to
// `delayOf`, so the URL rule stays the same.
std::optional<int> proxyDelay(const DelayMap& delays, const SelectedProxyResolver& resolver, const QString& proxyName,
                              const QString& defaultTestUrl) {
    return delayOf(delays, resolver.resolve(proxyName), defaultTestUrl);
}

// The functions capture the constructor's arguments by reference, so the settings, app state,
// derived state and profiles must outlive this object. They also capture `this`, which is why it
// can't be copied. A value read in a function should have its provider among the sources, or a
// change to it would go unnoticed.
ViewStateProviders::ViewStateProviders(const SettingsProviders& s, AppStateProviders& a, const DerivedProviders& d,
                                       const Readable<std::vector<Profile>>& profiles)
    : contentWidthProvider([&a] { return a.viewWidthProvider() - a.sideWidthProvider(); },
                           {&a.viewWidthProvider, &a.sideWidthProvider}),
      // The notices start below the title bar on every layout of this platform.
      overlayTopOffsetProvider([] { return 96.0; }, {&a.isMobileViewProvider, &a.versionProvider, &a.viewSizeProvider}),
      navigationItemsStateProvider(
          [&s, &a, &d, &profiles] {
              // Before the start-up has finished the groups are not known yet;
              // a stored profile stands in for them.
              const bool hasProxies =
                  a.initProvider() ? !d.currentGroupsStateProvider().value.empty() : !profiles.get().empty();
              // With one stored profile and no groups, `hasProxies` is true until `initProvider`
              // turns true and false from then on.
              return NavigationItemsState{navigation().getItems(hasProxies)};
          },
          {&s.appSettingProvider, &a.initProvider, &profiles, &d.currentGroupsStateProvider}),
      currentNavigationItemsStateProvider(
          [this, &a] { return navigationItemsStateProvider().currentFor(a.viewWidthProvider()); },
          {&navigationItemsStateProvider, &a.viewWidthProvider}),
      navigationStateProvider(
          [this, &s, &a] {
              // Takes the items already narrowed to the view width, whereas
              // `moreToolsSelectorStateProvider` below starts from the full set.
              return NavigationState::build(a.currentPageLabelProvider(), currentNavigationItemsStateProvider().value,
                                            a.viewModeProvider(), s.appSettingProvider().locale);
          },
          {&a.currentPageLabelProvider, &currentNavigationItemsStateProvider, &a.viewModeProvider,
           &s.appSettingProvider}),
      moreToolsSelectorStateProvider(
          [this, &a] { return MoreToolsSelectorState::build(navigationItemsStateProvider().value, a.viewModeProvider()); },
          {&navigationItemsStateProvider, &a.viewModeProvider}),
      dashboardStateProvider(
          [this, &s] {
              const auto& widgets = s.appSettingProvider().dashboardWidgets;
              return DashboardState{std::vector<DashboardWidget>(widgets.begin(), widgets.end()), contentWidthProvider()};
          },
          {&s.appSettingProvider, &contentWidthProvider}),
      profilesColumnsProvider([this] { return std::max(1, int(std::floor(contentWidthProvider() / 280.0))); },
                              {&contentWidthProvider}),
      profilesStateProvider(
          [this, &s, &profiles] {
              // The column count is the content width divided by 280, rounded down, and at least
              // 1: a width of 900 gives 3, and 200 gives 0, raised to 1.
              return ProfilesState{profiles.get(), s.currentProfileIdProvider(), profilesColumnsProvider()};
          },
          {&profiles, &s.currentProfileIdProvider, &profilesColumnsProvider}),
      checkIpProvider(
          [this, &a] {
              // The widgets come through the dashboard state, so that provider has to be declared
              // before this one.
              const auto& widgets = dashboardStateProvider().dashboardWidgets;
              const bool detection =
                  std::find(widgets.begin(), widgets.end(), DashboardWidget::networkDetection) != widgets.end();
              return VM3<bool, int, bool>{a.initProvider(), a.checkIpNumProvider(), detection};
          },
          {&a.initProvider, &a.checkIpNumProvider, &dashboardStateProvider}),
      genColorSchemeProvider([&s](const ColorSchemeKey& key) {
          // The key is captured by value because the computed value outlives this call, in which
          // `key` is only a reference; the other families do the same with theirs.
          return computed<ColorScheme>(
              [&s, key] {
                  const ThemeProps& theme = s.themeSettingProvider();
                  const QRgb seed = colorSchemeSeed(theme.primaryColor, key.color, key.ignoreConfig);
                  // `colorSchemes().arrived()` is among the sources, so the scheme is asked for
                  // again when that fires and not only when the theme settings change.
                  return colorSchemes().get(seed, key.brightness, theme.schemeVariant);
              },
              {&s.themeSettingProvider, &colorSchemes().arrived()});
      }),
      getHotKeyActionProvider([&s](const HotAction& action) {
          return computed<HotKeyAction>(
              [&s, action] {
                  // The first binding of the action wins if the list holds several.
                  for (const HotKeyAction& binding : s.hotKeyActionsProvider())
                      if (binding.action == action) return binding;
                  // An unbound action still gives a record that carries the action asked for, with
                  // the other fields at their defaults, so callers need no case for a missing
                  // binding.
                  HotKeyAction none;
                  none.action = action;
                  return none;
              },
              {&s.hotKeyActionsProvider});
      }),
      filterGroupsStateProvider([&d](const QString& query) {
          return computed<GroupsState>([&d, query] { return filterGroups(d.currentGroupsStateProvider(), query); },
                                       {&d.currentGroupsStateProvider});
      }),
      proxiesColumnsProvider(
          [this, &s] { return proxiesColumnsFor(contentWidthProvider(), s.proxiesStyleSettingProvider().layout); },
          {&contentWidthProvider, &s.proxiesStyleSettingProvider}),
      unfoldSetProvider(
          [&d] {
              // Without a current profile the set is empty, so no group counts as unfolded.
              const auto& profile = d.currentProfileProvider();
              return profile ? profile->unfoldSet : OrderedSet<QString>{};
          },
          {&d.currentProfileProvider}),
      // The proxies page's state lets go of its search text when the page goes.
      proxiesListStateProvider(
          Computed<ProxiesListState>::AutoDispose{},
          [this, &s, &a, &d] {
              // The search narrows the groups here, while the unfolded set is passed on whole and
              // may name groups that the search has removed.
              return ProxiesListState{
                  filterGroups(d.currentGroupsStateProvider(), a.queryProvider(QueryTag::proxies)()).value,
                  unfoldSetProvider(), s.proxiesStyleSettingProvider().cardType, proxiesColumnsProvider()};
          },
          [this, &s, &a, &d] {
              // The query provider is looked up by its tag here and again in the function above,
              // so neither lambda holds a pointer to it.
              return std::vector<const Observable*>{&a.queryProvider(QueryTag::proxies), &d.currentGroupsStateProvider,
                                                    &unfoldSetProvider, &s.proxiesStyleSettingProvider,
                                                    &proxiesColumnsProvider};
          }),
      proxiesTabStateProvider(
          Computed<ProxiesTabState>::AutoDispose{},
          [this, &s, &a, &d] {
              auto groups = filterGroups(d.currentGroupsStateProvider(), a.queryProvider(QueryTag::proxies)()).value;
              const auto& profile = d.currentProfileProvider();
              // The tab is chosen among the filtered groups. If a search hides the stored group,
              // another one is shown while the profile's own setting stays as it is; if nothing
              // matches, the stored name is returned although no group goes with it.
              auto name = proxiesTabGroupName(groups, profile ? profile->currentGroupName : std::nullopt);
              // `groups` can be moved now because `name` is a string of its own and no longer
              // depends on the list.
              return ProxiesTabState{std::move(groups), std::move(name), s.proxiesStyleSettingProvider().cardType,
                                     proxiesColumnsProvider()};
          },
          [this, &s, &a, &d] {
              return std::vector<const Observable*>{&a.queryProvider(QueryTag::proxies), &d.currentGroupsStateProvider,
                                                    &d.currentProfileProvider, &s.proxiesStyleSettingProvider,
                                                    &proxiesColumnsProvider};
          }),
      proxiesTabControllerStateProvider(
          Computed<VM2<std::vector<QString>, std::optional<QString>>>::AutoDispose{},
          [this] {
              // Built from the tab state and not from the groups again, so names and current name
              // come from the same filtering. The names can be empty while a current name is still
              // set.
              const ProxiesTabState& tab = proxiesTabStateProvider();
              std::vector<QString> names;
              for (const Group& group : tab.groups) names.push_back(group.name);
              return VM2<std::vector<QString>, std::optional<QString>>{std::move(names), tab.currentGroupName};
          },
          [this] { return std::vector<const Observable*>{&proxiesTabStateProvider}; }),
      proxyNameProvider([&d](const QString& group) {
          return computed<std::optional<QString>>(
              [&d, group]() -> std::optional<QString> {
                  // This is the raw stored choice, without checking that the group exists;
                  // `selectedProxyNameProvider` makes that check and asks the group.
                  const QString* name = d.selectedMapProvider().get(group);
                  return name ? std::optional<QString>(*name) : std::nullopt;
              },
              {&d.selectedMapProvider});
      }),
      selectedProxyNameProvider([&a, &d](const QString& group) {
          return computed<std::optional<QString>>(
              [&a, &d, group] { return selectedProxyName(a.groupsProvider(), d.selectedMapProvider(), group); },
              {&a.groupsProvider, &d.selectedMapProvider});
      }),
      realSelectedProxyStateProvider([&a, &d](const QString& name) {
          return computed<SelectedProxyState>(
              [&a, &d, name] { return computeRealSelectedProxyState(name, a.groupsProvider(), d.selectedMapProvider()); },
              {&a.groupsProvider, &d.selectedMapProvider});
      }),
      proxyDescProvider([&a, &d](const std::tuple<QString, QString, std::optional<QString>>& key) {
          // The key's parts must stay in the order in which `proxyDescOf` packs them: name, type,
          // current member. The text itself depends on name and type alone, together with the
          // groups and the selection.
          const Proxy proxy{std::get<0>(key), std::get<1>(key), std::get<2>(key)};
          return computed<QString>([&a, &d, proxy] { return proxyDesc(proxy, a.groupsProvider(), d.selectedMapProvider()); },
                                   {&a.groupsProvider, &d.selectedMapProvider});
      }),
      realTestUrlProvider([&s](const std::optional<QString>& url) {
          // The URL in the key goes first and the one from the app settings is the fallback.
          return computed<QString>([&s, url] { return takeFirstValid(url, {s.appSettingProvider().testUrl}); },
                                   {&s.appSettingProvider});
      }),
      delayProvider([&s, &a, &d](const std::pair<QString, std::optional<QString>>& key) {
          return computed<std::optional<int>>(
              [&s, &a, &d, key] {
                  // This is only the default handed to `proxyDelay`, so three URLs are ranked: the
                  // one of the resolved state, then the key's, then the one from the app settings.
                  const QString defaultUrl = takeFirstValid(key.second, {s.appSettingProvider().testUrl});
                  return proxyDelay(a.delayDataSourceProvider(), a.groupsProvider(), d.selectedMapProvider(), key.first,
                                    defaultUrl);
              },
              {&s.appSettingProvider, &a.delayDataSourceProvider, &a.groupsProvider, &d.selectedMapProvider});
      }) {}

}  // namespace vantrel
