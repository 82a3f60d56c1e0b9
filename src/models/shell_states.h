#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "common/ordered_map.h"
#include "enum/enums.h"
#include "models/group.h"
#include "models/view_values.h"

// What the shell's navigation, tray, app bar and dashboard show. Each record
// compares all of its fields, which is what keeps the shell from redrawing
// (or rebuilding the tray) when nothing changed.

namespace vantrel {

// One entry of the navigation: a page.
struct NavigationItem {
    QString icon;  // the icon's name
    PageLabel label = PageLabel::dashboard;  // its name is also the title's message key
    std::optional<QString> description;  // message key of a one-line description
    QString builder;  // the page's QML source
    bool keep = true;  // the page keeps its state while another is shown
    std::optional<QString> path;
    std::vector<NavigationItemMode> modes;  // empty: offered nowhere

    static constexpr const char* kTypeName = "NavigationItem";
    QString toString() const;
    bool operator==(const NavigationItem&) const = default;
};

struct NavigationItemsState {
    std::vector<NavigationItem> value;

    static constexpr const char* kTypeName = "NavigationItemsState";
    QString toString() const;
    bool operator==(const NavigationItemsState&) const = default;

    // The items shown for a view of that width: the desktop ones above 600
    // logical pixels, else the mobile ones.
    NavigationItemsState currentFor(double viewWidth) const;
};

// What the navigation bar or side bar shows.
struct NavigationState {
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<NavigationItem> navigationItems;
    ViewMode viewMode = ViewMode::mobile;
    std::optional<QString> locale;  // so labels are redrawn in a new language
    int currentIndex = 0;

    static constexpr const char* kTypeName = "NavigationState";
    // `currentIndex` is the position of the last item of the page, 0 when none has it.
    static NavigationState build(PageLabel pageLabel, std::vector<NavigationItem> navigationItems, ViewMode viewMode,
                                 std::optional<QString> locale);
    QString toString() const;
    bool operator==(const NavigationState&) const = default;
};

// The pages the tools page offers in its "more" list.
struct MoreToolsSelectorState {
    std::vector<NavigationItem> navigationItems;

    static constexpr const char* kTypeName = "MoreToolsSelectorState";
    // Of all items, those offered as "more" that are not in the side bar of this view mode.
    static MoreToolsSelectorState build(const std::vector<NavigationItem>& allItems, ViewMode viewMode);
    QString toString() const;
    bool operator==(const MoreToolsSelectorState&) const = default;
};

struct DashboardState {
    std::vector<DashboardWidget> dashboardWidgets;  // in display order
    double contentWidth = 0;

    static constexpr const char* kTypeName = "DashboardState";
    QString toString() const;
    bool operator==(const DashboardState&) const = default;
};

// Everything the tray icon and its menu depend on: any change rebuilds the tray.
struct TrayState {
    Mode mode = Mode::rule;
    int port = 0;
    bool autoLaunch = false;
    bool systemProxy = false;
    bool tunEnable = false;
    bool isStart = false;
    std::optional<QString> locale;
    Brightness brightness = Brightness::light;
    std::vector<Group> groups;
    OrderedMap<QString, QString> selectedMap;
    bool showTrayTitle = false;

    static constexpr const char* kTypeName = "TrayState";
    QString toString() const;
    bool operator==(const TrayState&) const = default;
};

// A page's search in the app bar.
struct AppBarSearchState {
    SharedFunction<void(const QString&)> onSearch;  // every change, and "" when cleared
    bool autoAddSearch = true;
    std::optional<QString> query;  // none: closed; "": open

    static constexpr const char* kTypeName = "AppBarSearchState";
    QString toString() const;
    bool operator==(const AppBarSearchState&) const = default;
};

// The app bar's edit mode. No page uses it, so it carries nothing.
struct AppBarEditState {
    static constexpr const char* kTypeName = "AppBarEditState";
    QString toString() const { return QStringLiteral("AppBarEditState()"); }
    bool operator==(const AppBarEditState&) const = default;
};

// What the page scaffold's app bar shows besides its title.
struct AppBarState {
    std::vector<QString> actions;  // always empty: the scaffold has its own buttons
    std::optional<AppBarSearchState> searchState;
    std::optional<AppBarEditState> editState;

    static constexpr const char* kTypeName = "AppBarState";
    QString toString() const;
    bool operator==(const AppBarState&) const = default;
};

}  // namespace vantrel
