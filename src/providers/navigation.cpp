/*
 * Builds the list of pages and maps each page label to the QML file of its view. getItems() passes
 * each entry through item(), which asks navigationPageSource() for the source, so a label and its
 * view cannot be paired differently in the list. Nothing is cached: the shared Navigation object
 * holds no state.
 */
#include "providers/navigation.h"

namespace vantrel {

namespace {

// `description` is a message key such as "requestsDesc", not display text; pages without one leave
// it empty.
NavigationItem item(const char* icon, PageLabel label, bool keep, std::vector<NavigationItemMode> modes,
                    std::optional<QString> description = std::nullopt) {
    NavigationItem entry;
    entry.icon = QString::fromLatin1(icon);
    entry.label = label;
    entry.description = std::move(description);
    entry.builder = navigationPageSource(label);
    entry.keep = keep;
    entry.modes = std::move(modes);
    return entry;
}

}  // namespace

QString navigationPageSource(PageLabel label) {
    switch (label) {
        case PageLabel::dashboard: return QStringLiteral("qrc:/Vantrel/Dashboard/DashboardView.qml");
        case PageLabel::shop: return QStringLiteral("qrc:/Vantrel/Shop/MarlowenShopPage.qml");
        case PageLabel::detection: return QStringLiteral("qrc:/Vantrel/Detection/MarlowenDetectionView.qml");
        case PageLabel::proxies: return QStringLiteral("qrc:/Vantrel/Proxies/ProxiesView.qml");
        case PageLabel::profiles: return QStringLiteral("qrc:/Vantrel/Profiles/ProfilesView.qml");
        case PageLabel::requests: return QStringLiteral("qrc:/Vantrel/Logs/RequestsView.qml");
        case PageLabel::connections: return QStringLiteral("qrc:/Vantrel/Logs/ConnectionsView.qml");
        case PageLabel::resources: return QStringLiteral("qrc:/Vantrel/Settings/ResourcesView.qml");
        case PageLabel::logs: return QStringLiteral("qrc:/Vantrel/Logs/LogsView.qml");
        case PageLabel::tools: return QStringLiteral("qrc:/Vantrel/Me/ToolsView.qml");
    }
    // Reached only for a value outside the cases above. The switch has no default, which lets
    // compilers warn when a new label lacks a case.
    return {};
}

std::vector<NavigationItem> Navigation::getItems(bool hasProxies) const {
    using M = NavigationItemMode;
    // Without proxies the page keeps its entry and its place in the list but has no modes, so no
    // layout offers it. The pages below with an empty mode list are in the same state permanently.
    std::vector<M> proxiesModes;
    if (hasProxies) proxiesModes = {M::mobile, M::desktop};
    return {
        item("space_dashboard", PageLabel::dashboard, false, {M::mobile, M::desktop}),
        item("storefront", PageLabel::shop, false, {M::desktop, M::mobile}),
        item("travel_explore", PageLabel::detection, true, {M::desktop, M::mobile}),
        item("article", PageLabel::proxies, true, proxiesModes),
        item("folder", PageLabel::profiles, true, {}),
        item("view_timeline", PageLabel::requests, true, {}, QStringLiteral("requestsDesc")),
        item("ballot", PageLabel::connections, true, {}, QStringLiteral("connectionsDesc")),
        item("storage", PageLabel::resources, true, {}, QStringLiteral("resourcesDesc")),
        item("adb", PageLabel::logs, true, {}, QStringLiteral("logsDesc")),
        item("person", PageLabel::tools, true, {M::desktop, M::mobile}),
    };
}

Navigation& navigation() {
    static Navigation instance;
    return instance;
}

}  // namespace vantrel
