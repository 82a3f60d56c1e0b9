#pragma once

#include <optional>
#include <vector>

#include "common/value_tuples.h"
#include "models/core_protocol.h"
#include "models/profile.h"
#include "models/proxy_view_states.h"
#include "models/shell_states.h"
#include "providers/app_state_providers.h"
#include "providers/settings_providers.h"
#include "state/family.h"

namespace vantrel {

// Values derived from the settings, the runtime state and the stored profiles,
// each recomputed when what it reads changes and passed on only when it differs.
// These are what the core link, the managers and the tray listen to.
class DerivedProviders {
public:
    DerivedProviders(const SettingsProviders& settings, const AppStateProviders& app,
                     const Readable<std::vector<Profile>>& profiles);
    DerivedProviders(const DerivedProviders&) = delete;
    DerivedProviders& operator=(const DerivedProviders&) = delete;

    Computed<std::optional<Profile>> currentProfileProvider;
    ComputedFamily<std::optional<qint64>, std::optional<Profile>> profileProvider;
    ComputedFamily<std::optional<qint64>, OverwriteType> overwriteTypeProvider;
    Computed<OrderedMap<QString, QString>> selectedMapProvider;
    Computed<UpdateParams> updateParamsProvider;
    Computed<bool> isStartProvider;
    Computed<bool> suspendProvider;
    Computed<ProxyState> proxyStateProvider;
    Computed<GroupsState> currentGroupsStateProvider;
    Computed<TrayState> trayStateProvider;
    Computed<VM3<bool, int, ProxiesSortType>> needUpdateGroupsProvider;
};

// The groups shown in an outbound mode, with every current selection cleared
// so that a change of selection alone does not count as a change.
GroupsState currentGroupsFor(Mode mode, const std::vector<Group>& groups);

}  // namespace vantrel
