/*
 * Splits a loaded `Config` into one cell per section and joins the cells again in
 * `configProvider`, so a change to any cell shows up in the combined record.
 */
#include "providers/settings_providers.h"

namespace vantrel {

SettingsProviders::SettingsProviders(const Config& seed)
    : appSettingProvider(seed.appSettingProps),
      windowSettingProvider(seed.windowProps),
      vpnSettingProvider(seed.vpnProps),
      networkSettingProvider(seed.networkProps),
      themeSettingProvider(seed.themeProps),
      currentProfileIdProvider(seed.currentProfileId),
      davSettingProvider(seed.davProps),
      overrideDnsProvider(seed.overrideDns),
      hotKeyActionsProvider(seed.hotKeyActions),
      proxiesStyleSettingProvider(seed.proxiesStyleProps),
      patchClashConfigProvider(seed.patchClashConfig),
      excludeSSIDsProvider(seed.excludeSSIDs),
      configProvider(
          [this] {
              // The values are matched by position, so this order must follow `Config` and not the
              // order in which the cells are declared. A new section needs its cell both here and
              // in the source list below; if it is only read here, its changes alone would not
              // refresh the record.
              return Config{
                  currentProfileIdProvider(), overrideDnsProvider(),     hotKeyActionsProvider(),
                  appSettingProvider(),       davSettingProvider(),      networkSettingProvider(),
                  vpnSettingProvider(),       themeSettingProvider(),    proxiesStyleSettingProvider(),
                  windowSettingProvider(),    patchClashConfigProvider(), excludeSSIDsProvider(),
              };
          },
          {&currentProfileIdProvider, &overrideDnsProvider, &hotKeyActionsProvider, &appSettingProvider,
           &davSettingProvider, &networkSettingProvider, &vpnSettingProvider, &themeSettingProvider,
           &proxiesStyleSettingProvider, &windowSettingProvider, &patchClashConfigProvider, &excludeSSIDsProvider}) {}

}  // namespace vantrel
