#pragma once

#include <functional>
#include <optional>

namespace vantrel {

class AppContainer;
class CoreController;

// What the overwrite pages work with. The app's come from its state and
// actions; tests install their own.
struct OverwriteDeps {
    AppContainer* container = nullptr;
    // Parses profiles for the custom overwrite's names; none: no names from the profile.
    CoreController* core = nullptr;
    // Applies the current profile again after the next frame (only a changed configuration reaches the core).
    std::function<void()> autoApply;
};
OverwriteDeps overwriteDeps();
void setOverwriteDeps(std::optional<OverwriteDeps> deps);

}  // namespace vantrel
