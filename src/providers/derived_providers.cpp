/*
 * Builds the derived values out of settings, runtime state and profiles. Each is a lambda plus the
 * list of sources it reads. Some feed others: the current profile gives the selected map,
 * suspension goes into the proxy state, and the tray state gathers the start flag, groups and
 * selected map.
 */
#include "providers/derived_providers.h"

namespace vantrel {

GroupsState currentGroupsFor(Mode mode, const std::vector<Group>& groups) {
    GroupsState state;
    // Direct mode shows no groups at all.
    if (mode == Mode::direct) return state;
    for (const Group& group : groups) {
        // Only rule mode filters. Given A and GLOBAL with hidden false and B with hidden true, it
        // keeps just A, while a mode other than rule and direct keeps all three in their order.
        if (mode == Mode::rule && (group.hidden != false || group.name == u"GLOBAL")) continue;
        Group copy = group;
        // Cleared on the copy, for the group and for each entry of all; the source list keeps its
        // selections.
        copy.now = QString();
        for (auto& proxy : copy.all) proxy.now = QString();
        state.value.push_back(std::move(copy));
    }
    return state;
}

// The lambdas hold references to s, a and profiles, so all three must outlive this object. Every
// source a lambda reads must also be in its list, or a change there would not trigger a recompute.
// Members are initialised in declaration order, so one that others read has to be declared before
// them.
DerivedProviders::DerivedProviders(const SettingsProviders& s, const AppStateProviders& a,
                                   const Readable<std::vector<Profile>>& profiles)
    : currentProfileProvider([&s, &profiles] { return getProfile(profiles.get(), s.currentProfileIdProvider()); },
                             {&s.currentProfileIdProvider, &profiles}),
      profileProvider([&profiles](const std::optional<qint64>& id) {
          return std::make_unique<Computed<std::optional<Profile>>>(
              [&profiles, id] { return getProfile(profiles.get(), id); }, std::initializer_list<const Observable*>{&profiles});
      }),
      overwriteTypeProvider([&profiles](const std::optional<qint64>& id) {
          return std::make_unique<Computed<OverwriteType>>(
              [&profiles, id] {
                  const auto profile = getProfile(profiles.get(), id);
                  // An id with no matching profile falls back to the standard type.
                  return profile ? profile->overwriteType : OverwriteType::standard;
              },
              std::initializer_list<const Observable*>{&profiles});
      }),
      selectedMapProvider(
          [this] {
              const auto& profile = currentProfileProvider();
              return profile ? profile->selectedMap : OrderedMap<QString, QString>{};
          },
          {&currentProfileProvider}),
      updateParamsProvider(
          [&s] { return UpdateParams::fromPatch(s.patchClashConfigProvider(), s.networkSettingProvider().routeMode); },
          {&s.patchClashConfigProvider, &s.networkSettingProvider}),
      isStartProvider(
          [&s, &a] {
              // A run time alone is not enough: with both TUN and the system proxy off, the app
              // does not count as started.
              if (!a.runTimeProvider().has_value()) return false;
              return a.realTunEnableProvider() || s.networkSettingProvider().systemProxy;
          },
          {&a.runTimeProvider, &a.realTunEnableProvider, &s.networkSettingProvider}),
      suspendProvider(
          [&s, &a] {
              // Without a known SSID nothing is suspended, whatever the exclusion list holds.
              const auto& ssid = a.currentSSIDProvider();
              return ssid.has_value() && s.excludeSSIDsProvider().contains(*ssid);
          },
          {&s.excludeSSIDsProvider, &a.currentSSIDProvider}),
      proxyStateProvider(
          [this, &s, &a] {
              const auto& network = s.networkSettingProvider();
              // Stricter than isStartProvider, which ignores a pending start.
              const bool running = a.runTimeProvider().has_value() && !a.startPendingProvider();
              ProxyState state;
              // On an excluded SSID with the system proxy on, this is false while isStartProvider
              // stays true. systemProxy below is passed on as set, even when isStart is false.
              state.isStart = running && (a.realTunEnableProvider() || network.systemProxy) && !suspendProvider();
              state.systemProxy = network.systemProxy;
              state.bassDomain = std::vector<QString>(network.bypassDomain.begin(), network.bypassDomain.end());
              state.port = s.patchClashConfigProvider().mixedPort;
              return state;
          },
          {&suspendProvider, &a.runTimeProvider, &a.startPendingProvider, &a.realTunEnableProvider,
           &s.networkSettingProvider, &s.patchClashConfigProvider}),
      currentGroupsStateProvider([&s, &a] { return currentGroupsFor(s.patchClashConfigProvider().mode, a.groupsProvider()); },
                                 {&s.patchClashConfigProvider, &a.groupsProvider}),
      trayStateProvider(
          [this, &s, &a] {
              const auto& patch = s.patchClashConfigProvider();
              const auto& app = s.appSettingProvider();
              // Filled by position, so the order must follow the fields of TrayState. Several
              // neighbours are booleans, and swapping two of those would still compile.
              return TrayState{
                  patch.mode,
                  patch.mixedPort,
                  app.autoLaunch,
                  s.networkSettingProvider().systemProxy,
                  patch.tun.enable,
                  isStartProvider(),
                  app.locale,
                  a.systemBrightnessProvider(),
                  currentGroupsStateProvider().value,
                  selectedMapProvider(),
                  app.showTrayTitle,
              };
          },
          {&isStartProvider, &s.networkSettingProvider, &s.patchClashConfigProvider, &s.appSettingProvider,
           &currentGroupsStateProvider, &a.systemBrightnessProvider, &selectedMapProvider}),
      needUpdateGroupsProvider(
          [&s, &a] {
              // The page is reduced to a yes or no, so moving between two pages other than proxies
              // leaves the value equal.
              return VM3<bool, int, ProxiesSortType>{a.currentPageLabelProvider() == PageLabel::proxies,
                                                     a.sortNumProvider(), s.proxiesStyleSettingProvider().sortType};
          },
          {&a.currentPageLabelProvider, &a.sortNumProvider, &s.proxiesStyleSettingProvider}) {}

}  // namespace vantrel
