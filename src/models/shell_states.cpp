/*
 * Picks which navigation items each part of the shell shows and gives the shell's records their
 * text form. The selections filter by the modes an item lists and keep the order of the source
 * list. They return new records and leave their input list as it was.
 */
#include "models/shell_states.h"

#include <algorithm>

#include "common/text_form.h"

namespace vantrel {

namespace {

// An item with no modes matches nothing, so both filters below drop it.
bool offers(const NavigationItem& item, NavigationItemMode mode) {
    return std::find(item.modes.begin(), item.modes.end(), mode) != item.modes.end();
}

}  // namespace

QString NavigationItem::toString() const {
    return RecordText(kTypeName)
        .field("icon", icon)
        .field("label", label)
        .field("description", description)
        .field("builder", builder)
        .field("keep", keep)
        .field("path", path)
        .field("modes", modes)
        .str();
}

QString NavigationItemsState::toString() const { return RecordText(kTypeName).field("value", value).str(); }

NavigationItemsState NavigationItemsState::currentFor(double viewWidth) const {
    // The limit itself counts as narrow: a width of 600 gives the mobile items, 600.5 the desktop
    // ones.
    const auto mode = viewWidth > 600 ? NavigationItemMode::desktop : NavigationItemMode::mobile;
    NavigationItemsState current;
    std::copy_if(value.begin(), value.end(), std::back_inserter(current.value),
                 [&](const NavigationItem& item) { return offers(item, mode); });
    return current;
}

NavigationState NavigationState::build(PageLabel pageLabel, std::vector<NavigationItem> navigationItems,
                                       ViewMode viewMode, std::optional<QString> locale) {
    int currentIndex = 0;
    // The loop runs on after a match, so with the page at positions 1 and 3 the index is 3. With
    // no match, or an empty list, it stays 0, so 0 alone does not prove that the page is in the
    // list.
    for (int i = 0; i < int(navigationItems.size()); ++i)
        if (navigationItems[std::size_t(i)].label == pageLabel) currentIndex = i;
    // The list is moved only here, after the search above has finished reading it.
    return NavigationState{pageLabel, std::move(navigationItems), viewMode, std::move(locale), currentIndex};
}

QString NavigationState::toString() const {
    return RecordText(kTypeName)
        .field("pageLabel", pageLabel)
        .field("navigationItems", navigationItems)
        .field("viewMode", viewMode)
        .field("locale", locale)
        .field("currentIndex", currentIndex)
        .str();
}

MoreToolsSelectorState MoreToolsSelectorState::build(const std::vector<NavigationItem>& allItems, ViewMode viewMode) {
    MoreToolsSelectorState state;
    // An item offered as both "more" and desktop is listed only in the mobile view mode, as it has
    // its own place elsewhere; one offered as "more" without desktop is listed in every view mode.
    std::copy_if(allItems.begin(), allItems.end(), std::back_inserter(state.navigationItems), [&](const NavigationItem& item) {
        return offers(item, NavigationItemMode::more) &&
               (!offers(item, NavigationItemMode::desktop) || viewMode == ViewMode::mobile);
    });
    return state;
}

QString MoreToolsSelectorState::toString() const {
    return RecordText(kTypeName).field("navigationItems", navigationItems).str();
}

QString DashboardState::toString() const {
    return RecordText(kTypeName).field("dashboardWidgets", dashboardWidgets).field("contentWidth", contentWidth).str();
}

QString TrayState::toString() const {
    return RecordText(kTypeName)
        .field("mode", mode)
        .field("port", port)
        .field("autoLaunch", autoLaunch)
        .field("systemProxy", systemProxy)
        .field("tunEnable", tunEnable)
        .field("isStart", isStart)
        .field("locale", locale)
        .field("brightness", brightness)
        .field("groups", groups)
        .field("selectedMap", selectedMap)
        .field("showTrayTitle", showTrayTitle)
        .str();
}

QString AppBarSearchState::toString() const {
    return RecordText(kTypeName)
        .field("onSearch", onSearch)
        .field("autoAddSearch", autoAddSearch)
        .field("query", query)
        .str();
}

QString AppBarState::toString() const {
    return RecordText(kTypeName)
        .field("actions", actions)
        .field("searchState", searchState)
        .field("editState", editState)
        .str();
}

}  // namespace vantrel
