#pragma once

#include <vector>

#include "models/shell_states.h"

namespace vantrel {

// The one list of the app's pages: icon, title, the view each builds, whether
// it stays alive off screen, and the layouts whose navigation shows it.
class Navigation {
public:
    // A new list on every call; `hasProxies` decides only whether the proxies
    // page is offered.
    std::vector<NavigationItem> getItems(bool hasProxies) const;
};

Navigation& navigation();

// The QML source of a page's view: the later views replace these files.
QString navigationPageSource(PageLabel label);

}  // namespace vantrel
