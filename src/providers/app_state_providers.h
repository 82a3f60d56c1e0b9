#pragma once

#include <optional>
#include <vector>

#include <QSizeF>
#include <QString>
#include <QVariant>

#include "models/app_state.h"
#include "models/list_view_records.h"
#include "state/computed.h"
#include "state/family.h"

namespace vantrel {

// Whether the Wi-Fi name may be read (only other platforms ask).
#define WIFI_SSID_PERMISSION(X) X(granted) X(denied)
VANTREL_ENUM(WifiSsidPermission, WIFI_SSID_PERMISSION)

// What the running app knows beyond the stored settings. The cells seeded
// from `AppState` start from its fields; the others from their defaults.
class AppStateProviders {
public:
    explicit AppStateProviders(const AppState& seed = AppState{});
    AppStateProviders(const AppStateProviders&) = delete;
    AppStateProviders& operator=(const AppStateProviders&) = delete;

    Cell<bool> initProvider;
    Cell<bool> backBlockProvider;
    Cell<PageLabel> currentPageLabelProvider;
    Cell<std::vector<Package>> packagesProvider;
    Cell<int> sortNumProvider;
    Cell<QSizeF> viewSizeProvider;
    Cell<double> sideWidthProvider;
    Cell<DelayMap> delayDataSourceProvider;
    Cell<std::vector<Group>> groupsProvider;
    Cell<int> checkIpNumProvider;
    Cell<Brightness> systemBrightnessProvider;
    Cell<std::optional<qint64>> runTimeProvider;
    Cell<std::vector<ExternalProvider>> providersProvider;
    Cell<std::optional<QString>> localIpProvider;
    Cell<SharedFixedList<TrackerInfo>> requestsProvider;
    Cell<int> versionProvider;
    Cell<SharedFixedList<Log>> logsProvider;
    Cell<SharedFixedList<Traffic>> trafficsProvider;
    Cell<Traffic> totalTrafficProvider;
    Cell<bool> realTunEnableProvider;
    Cell<std::optional<Brightness>> systemUiOverlayStyleStateProvider;
    Cell<CoreStatus> coreStatusProvider;
    Cell<NetworkDetectionState> networkDetectionProvider;
    Cell<std::optional<QString>> currentSSIDProvider;
    // The system would not tell the Wi-Fi name (no location permission), so
    // excluded networks cannot be recognised.
    Cell<bool> wifiNameDeniedProvider{false};
    Cell<bool> batteryOptimizationDisableProvider;
    Cell<WifiSsidPermission> locationPermissionsProvider{WifiSsidPermission::denied};
    // A start waits for the core to open its ports: the proxy already shows
    // as started, but the system proxy is not pointed at the port before then.
    // Set as a start begins, cleared once the core answered; without a run
    // time it means nothing.
    Cell<bool> startPendingProvider{false};

    // Per-page values: a member goes with its last watcher, so a page's
    // search text and selections go with the page.
    Family<QueryTag, QString> queryProvider;
    Family<QString, QVariantList> itemsProvider;
    Family<QString, QVariant> itemProvider;
    Family<QString, bool> isUpdatingProvider;

    Computed<double> viewWidthProvider;
    Computed<ViewMode> viewModeProvider;
    Computed<bool> isMobileViewProvider;

    void backBlock() { backBlockProvider.set(true); }
    void unBackBlock() { backBlockProvider.set(false); }
    // Both give the value before the increment.
    int addSortNum();
    int addCheckIpNum();
    void addLog(const Log& log);
    void addRequest(const TrackerInfo& info);
    void addTraffic(const Traffic& traffic);
    void clearTraffics();
    // Replaces the entry of the same name; a provider the list lacks is ignored.
    void setProvider(const std::optional<ExternalProvider>& provider);
    void setDelay(const Delay& delay);
};

// Width class of the window: mobile up to 600, laptop up to 840, desktop above.
ViewMode viewModeFor(double width);

}  // namespace vantrel
