#pragma once

#include <optional>

#include "models/config.h"
#include "state/computed.h"

namespace vantrel {

// The user's settings as twelve cells, one per section, so that whoever cares
// about one section hears only of its changes; `configProvider` recombines them
// into the whole record (which the settings save watches).
class SettingsProviders {
public:
    // The cells start from the sections of `seed` (the loaded, migrated settings).
    explicit SettingsProviders(const Config& seed = Config{});
    SettingsProviders(const SettingsProviders&) = delete;
    SettingsProviders& operator=(const SettingsProviders&) = delete;

    Cell<AppSettingProps> appSettingProvider;
    Cell<WindowProps> windowSettingProvider;
    Cell<VpnProps> vpnSettingProvider;
    Cell<NetworkProps> networkSettingProvider;
    Cell<ThemeProps> themeSettingProvider;
    Cell<std::optional<qint64>> currentProfileIdProvider;
    Cell<std::optional<DAVProps>> davSettingProvider;
    Cell<bool> overrideDnsProvider;
    Cell<QList<HotKeyAction>> hotKeyActionsProvider;
    Cell<ProxiesStyleProps> proxiesStyleSettingProvider;
    Cell<PatchClashConfig> patchClashConfigProvider;
    Cell<QStringList> excludeSSIDsProvider;

    // Declared last: it watches the cells above.
    Computed<Config> configProvider;
};

}  // namespace vantrel
