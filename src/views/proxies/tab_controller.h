#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace vantrel {

// Keeps the tab bar in step with the group names and the current group. A
// new controller (a new tab bar on the current group's tab) is made only when
// the list of names changes; a change of the current group alone keeps the
// tab bar where it is.
class TabControllerKeeper {
public:
    // Takes the newest names and current group; true when a new controller
    // was made or the old one dropped.
    bool update(const std::vector<QString>& names, const std::optional<QString>& current);

    bool hasController() const { return m_hasController; }
    // The index the newest controller opened on (0 when the current group is
    // not among the names); -1 without a controller.
    int initialIndex() const { return m_initialIndex; }
    // How many controllers were made so far.
    int generation() const { return m_generation; }
    const std::vector<QString>& names() const { return m_names; }

private:
    bool m_seen = false;
    std::vector<QString> m_names;
    std::optional<QString> m_current;
    bool m_hasController = false;
    int m_initialIndex = -1;
    int m_generation = 0;
};

}  // namespace vantrel
