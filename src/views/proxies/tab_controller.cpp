/*
 * Decides, from each new list of names, whether the tab bar must be made anew and on which tab it
 * opens.
 */
#include "views/proxies/tab_controller.h"

#include <algorithm>

namespace vantrel {

bool TabControllerKeeper::update(const std::vector<QString>& names, const std::optional<QString>& current) {
    // Without m_seen, a first update with no names would equal the initial empty m_names and
    // report no change.
    if (m_seen && names == m_names) {
        m_current = current;
        return false;
    }
    m_seen = true;
    m_names = names;
    m_current = current;
    m_hasController = false;
    m_initialIndex = -1;
    if (names.empty()) return true;
    const auto it = current ? std::find(names.begin(), names.end(), *current) : names.end();
    m_initialIndex = it == names.end() ? 0 : int(it - names.begin());
    m_hasController = true;
    // Not reached for an empty list: dropping a controller leaves the count as it was.
    ++m_generation;
    return true;
}

}  // namespace vantrel
