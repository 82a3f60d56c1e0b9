#pragma once

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <QRgb>
#include <QString>

#include "common/value_tuples.h"
#include "models/color_scheme.h"
#include "models/hot_key_action.h"
#include "models/proxy_view_states.h"
#include "models/shell_states.h"
#include "providers/app_state_providers.h"
#include "providers/derived_providers.h"
#include "providers/settings_providers.h"
#include "state/family.h"

namespace vantrel {

class SelectedProxyResolver;

// The seed of a generated colour scheme and its variant.
struct ColorSchemeKey {
    Brightness brightness = Brightness::light;
    std::optional<QRgb> color;  // a colour box's own colour
    bool ignoreConfig = false;  // the stored primary colour is not used
    auto operator<=>(const ColorSchemeKey&) const = default;
};

// The seed a scheme is generated from: the given colour, else the stored
// primary colour unless ignored; 0xFFD8C0C3 stored counts as none.
QRgb colorSchemeSeed(const std::optional<qint64>& storedPrimaryColor, const std::optional<QRgb>& color, bool ignoreConfig);

// The groups keeping only members whose name holds the query in any letter
// case; groups left without members are dropped. An empty query keeps all.
GroupsState filterGroups(const GroupsState& groups, const QString& query);
// Proxy-grid columns for a content width and layout: at least 1, 2 or 3.
int proxiesColumnsFor(double contentWidth, ProxiesLayout layout);
// The tab a proxies page shows when the stored one is missing: the first
// group named with "Residential" or "Marlowen", else the first group.
std::optional<QString> proxiesTabGroupName(const std::vector<Group>& groups, const std::optional<QString>& stored);
// A group selection as the views show it; none when there is no such group.
std::optional<QString> selectedProxyName(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap,
                                         const QString& groupName);
// The second line of a proxy card: "Selector(proxy)" for a group member, else its type.
QString proxyDesc(const Proxy& proxy, const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap);
QString proxyDesc(const Proxy& proxy, const SelectedProxyResolver& resolver);
// The delay a card shows: that of the proxy the name leads to, under the test
// URL of the group that leads there, else `defaultTestUrl`.
std::optional<int> proxyDelay(const DelayMap& delays, const std::vector<Group>& groups,
                              const OrderedMap<QString, QString>& selectedMap, const QString& proxyName,
                              const QString& defaultTestUrl);
std::optional<int> proxyDelay(const DelayMap& delays, const SelectedProxyResolver& resolver, const QString& proxyName,
                              const QString& defaultTestUrl);

// The state the views derive from the settings and the runtime state: the
// navigation, layout and theme, and what the proxies views show.
class ViewStateProviders {
public:
    ViewStateProviders(const SettingsProviders& settings, AppStateProviders& app, const DerivedProviders& derived,
                       const Readable<std::vector<Profile>>& profiles);
    ViewStateProviders(const ViewStateProviders&) = delete;
    ViewStateProviders& operator=(const ViewStateProviders&) = delete;

    // ---- navigation, layout and theme ----
    Computed<double> contentWidthProvider;
    Computed<double> overlayTopOffsetProvider;
    Computed<NavigationItemsState> navigationItemsStateProvider;
    Computed<NavigationItemsState> currentNavigationItemsStateProvider;
    Computed<NavigationState> navigationStateProvider;
    Computed<MoreToolsSelectorState> moreToolsSelectorStateProvider;
    Computed<DashboardState> dashboardStateProvider;
    Computed<int> profilesColumnsProvider;  // the part of the content width the profiles grid follows
    Computed<ProfilesState> profilesStateProvider;
    Computed<VM3<bool, int, bool>> checkIpProvider;
    ComputedFamily<ColorSchemeKey, ColorScheme> genColorSchemeProvider;
    ComputedFamily<HotAction, HotKeyAction> getHotKeyActionProvider;

    // ---- proxy groups and proxies ----
    ComputedFamily<QString, GroupsState> filterGroupsStateProvider;
    Computed<int> proxiesColumnsProvider;
    Computed<OrderedSet<QString>> unfoldSetProvider;
    Computed<ProxiesListState> proxiesListStateProvider;
    Computed<ProxiesTabState> proxiesTabStateProvider;
    Computed<VM2<std::vector<QString>, std::optional<QString>>> proxiesTabControllerStateProvider;
    ComputedFamily<QString, std::optional<QString>> proxyNameProvider;
    ComputedFamily<QString, std::optional<QString>> selectedProxyNameProvider;
    ComputedFamily<QString, SelectedProxyState> realSelectedProxyStateProvider;
    // Keyed by the proxy's name, type and current member.
    ComputedFamily<std::tuple<QString, QString, std::optional<QString>>, QString> proxyDescProvider;
    ComputedFamily<std::optional<QString>, QString> realTestUrlProvider;
    // Keyed by the proxy name and the optional test URL.
    ComputedFamily<std::pair<QString, std::optional<QString>>, std::optional<int>> delayProvider;

    QString proxyDescOf(const Proxy& proxy) { return proxyDescProvider({proxy.name, proxy.type, proxy.now})(); }
};

}  // namespace vantrel
