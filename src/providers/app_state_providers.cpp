/*
 * Holds the running app's state in cells and changes it by setting new values. The constructor
 * fills cells from the seed and chains the computed ones: window size gives width, width gives
 * view mode, view mode gives the mobile flag. Methods that change a list or map build the new
 * value apart from the current one and then set it.
 */
#include "providers/app_state_providers.h"

namespace vantrel {

// Both limits belong to the smaller class: 600 is mobile, 600.5 and 840 are laptop, 841 is
// desktop.
ViewMode viewModeFor(double width) {
    if (width <= 600) return ViewMode::mobile;
    if (width <= 840) return ViewMode::laptop;
    return ViewMode::desktop;
}

AppStateProviders::AppStateProviders(const AppState& seed)
    : initProvider(seed.isInit),
      backBlockProvider(seed.backBlock),
      currentPageLabelProvider(seed.pageLabel),
      packagesProvider(seed.packages),
      sortNumProvider(seed.sortNum),
      viewSizeProvider(seed.viewSize),
      sideWidthProvider(seed.sideWidth),
      delayDataSourceProvider(seed.delayMap),
      groupsProvider(seed.groups),
      checkIpNumProvider(seed.checkIpNum),
      systemBrightnessProvider(seed.brightness),
      runTimeProvider(seed.runTime),
      providersProvider(seed.providers),
      localIpProvider(seed.localIp),
      requestsProvider(seed.requests),
      versionProvider(seed.version),
      logsProvider(seed.logs),
      trafficsProvider(seed.traffics),
      totalTrafficProvider(seed.totalTraffic),
      realTunEnableProvider(seed.realTunEnable),
      systemUiOverlayStyleStateProvider(seed.systemUiOverlayStyle),
      coreStatusProvider(seed.coreStatus),
      queryProvider([](const QueryTag&) { return QString(); }),
      itemsProvider([](const QString&) { return QVariantList(); }),
      itemProvider([](const QString&) { return QVariant(); }),
      isUpdatingProvider([](const QString&) { return false; }),
      viewWidthProvider([this] { return viewSizeProvider().width(); }, {&viewSizeProvider}),
      viewModeProvider([this] { return viewModeFor(viewWidthProvider()); }, {&viewWidthProvider}),
      isMobileViewProvider([this] { return viewModeProvider() == ViewMode::mobile; }, {&viewModeProvider}) {}

// With 4 stored, this sets 5 and returns 4.
int AppStateProviders::addSortNum() {
    const int previous = sortNumProvider();
    sortNumProvider.set(previous + 1);
    return previous;
}

int AppStateProviders::addCheckIpNum() {
    const int previous = checkIpNumProvider();
    checkIpNumProvider.set(previous + 1);
    return previous;
}

void AppStateProviders::addLog(const Log& log) { logsProvider.set(logsProvider()->withAdded(log)); }

void AppStateProviders::addRequest(const TrackerInfo& info) { requestsProvider.set(requestsProvider()->withAdded(info)); }

void AppStateProviders::addTraffic(const Traffic& traffic) { trafficsProvider.set(trafficsProvider()->withAdded(traffic)); }

void AppStateProviders::clearTraffics() {
    // The new empty list takes over the old one's limit, which would otherwise be lost with it.
    trafficsProvider.set(std::make_shared<const FixedList<Traffic>>(trafficsProvider()->maxLength()));
}

void AppStateProviders::setProvider(const std::optional<ExternalProvider>& provider) {
    if (!provider) return;
    // A copy of the list: the match is replaced at its place, so the order stays, and the cell
    // gets the result in one step.
    auto list = providersProvider();
    auto it = std::find_if(list.begin(), list.end(), [&](const ExternalProvider& p) { return p.name == provider->name; });
    if (it == list.end()) return;
    *it = *provider;
    providersProvider.set(std::move(list));
}

void AppStateProviders::setDelay(const Delay& delay) {
    const DelayMap& current = delayDataSourceProvider();
    std::optional<int> stored;  // a missing entry counts as no value
    if (auto url = current.find(delay.url); url != current.end())
        if (auto name = url->second.find(delay.name); name != url->second.end()) stored = name->second;
    // An unchanged delay sets nothing: with 120 stored and 120 measured, the copy is spared and
    // the cell is left alone.
    if (stored == delay.value) return;
    // A copy of both levels: whoever holds the previous map sees it unchanged.
    DelayMap next = current;
    // Indexing adds the URL or the name when either is new; the other entries come along from the
    // copy.
    next[delay.url][delay.name] = delay.value;
    delayDataSourceProvider.set(std::move(next));
}

}  // namespace vantrel
